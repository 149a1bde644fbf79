#pragma once

// The client through which the interface fetches what views name by URL
// (pictures given by an address); its requests run on the image loader's
// background jobs, never on the UI thread.

#include "integrations/http/ui_http_client.h"
#include "toolkit/app/app.h"
#include "toolkit/image/image_cache.h"

namespace ui::app {

class UiHttpClient final : public toolkit::HttpClient {
public:
    explicit UiHttpClient(std::string user_agent);
    foundation::Result<std::string> get(std::string const& uri) override;

private:
    integrations::QuillmereHttpClient m_client;
};

/// Replaces the framework's client, which fetches nothing, with the program's own.
void install_ui_http_client(toolkit::App& app);

}
