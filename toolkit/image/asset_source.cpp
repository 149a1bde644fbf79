#include "toolkit/image/asset_source.h"

#include "toolkit/app/app.h"
#include "toolkit/image/image_assets.h"

#include <fmt/format.h>

namespace toolkit {

void install_asset_source(App& app, std::shared_ptr<AssetSource const> source)
{
    app.global<AppAssets>().source = source;
    app.global<ImageAssets>().set_svg_loader([source](std::string const& path) -> foundation::Result<std::vector<std::byte>> {
        auto const bytes = source->load(path);
        if (!bytes)
            return std::unexpected(foundation::Error::backend(fmt::format("no icon \"{}\" among the built-in assets", path)));
        return std::vector<std::byte>(bytes->begin(), bytes->end());
    });
}

}
