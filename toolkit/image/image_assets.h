#pragma once

// The application's images and icons: decoded raster images (loaded on the
// background executor, cached by source) packed into a colour atlas, and
// monochrome SVG icons in a mono atlas. An application global, shared by
// every window; the atlases are registered with each window's registry on
// first use.

#include "toolkit/atlas/texture_atlas.h"
#include "toolkit/forward.h"
#include "toolkit/image/image_cache.h"
#include "toolkit/image/svg_renderer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace toolkit {

/// What an image element shows for a source this frame.
struct ImageState {
    enum class Kind : uint8_t { Loading, Ready, Failed };
    Kind kind = Kind::Loading;
    RenderImagePtr image;
    std::string error;
};

class ImageAssets {
public:
    ImageAssets();

    /// The state of a source, starting its load on the app's background executor.
    ImageState image(ImageSource const& source, App& app);
    /// The atlas tile of an image's frame (uploaded on first use), or none when it cannot be packed.
    std::optional<AtlasPageTile> image_tile(RenderImage const& image, size_t frame);
    /// The icon atlas tile of an SVG asset at a pixel size.
    foundation::Result<SvgTile> icon_tile(std::string const& path, int width, int height);

    /// Where SVG assets come from (by default, files at their path).
    void set_svg_loader(SvgAtlas::Loader loader);
    void set_http_client(std::shared_ptr<HttpClient> http);
    /// The registry indices of the (image, icon) atlases.
    std::pair<uint32_t, uint32_t> atlas_indices(AtlasRegistry& registry);

private:
    struct State;
    std::shared_ptr<State> m_state; // globals are copied; the state is shared
};

}
