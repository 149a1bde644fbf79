#include "ui/app/ui_http_client.h"

#include "foundation/version.h"
#include "toolkit/image/image_assets.h"

namespace ui::app {

UiHttpClient::UiHttpClient(std::string user_agent)
    : m_client(std::move(user_agent))
{
}

foundation::Result<std::string> UiHttpClient::get(std::string const& uri)
{
    auto response = TRY(m_client.get(uri, true));
    return std::move(response.body);
}

void install_ui_http_client(toolkit::App& app)
{
    app.global<toolkit::ImageAssets>().set_http_client(
        std::make_shared<UiHttpClient>(integrations::ui_user_agent(foundation::PRODUCT_VERSION)));
}

}
