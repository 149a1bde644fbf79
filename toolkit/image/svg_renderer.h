#pragma once

// Monochrome SVG icons: rendered with librsvg into coverage masks, one per
// pixel size, kept in a mono atlas and tinted when drawn (icons paint with
// `currentColor`, so only their shape matters).

#include "toolkit/atlas/texture_atlas.h"

#include "foundation/error/error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace toolkit {

/// A coverage mask: one byte a pixel, rows top to bottom.
struct MonoBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

/// The size an SVG document asks for, in pixels.
struct SvgSize {
    double width = 0;
    double height = 0;
};

foundation::Result<SvgSize> svg_intrinsic_size(std::span<std::byte const> svg);
/// Renders an SVG document scaled to fit the pixel size (keeping its aspect ratio, centred).
foundation::Result<MonoBitmap> rasterize_svg(std::span<std::byte const> svg, int width, int height);

/// Where a rendered icon lies in the mono atlas.
struct SvgTile {
    AtlasPageTile tile;
};

/// Icons rendered once per (key, pixel size) into a mono atlas; thread-safe.
class SvgAtlas {
public:
    /// Looks up the document of an icon key (an asset path) when it is first drawn.
    using Loader = std::function<foundation::Result<std::vector<std::byte>>(std::string const& key)>;

    explicit SvgAtlas(Loader loader, int page_size = 1024);

    foundation::Result<SvgTile> tile(std::string const& key, int width, int height);
    template<typename F>
    void with_atlas(F&& f)
    {
        std::lock_guard lock(m_lock);
        f(m_atlas);
    }

private:
    Loader m_loader;
    std::mutex m_lock; // guards the atlas and the tile map
    TextureAtlas m_atlas;
    std::unordered_map<std::string, SvgTile> m_tiles; // "key@WxH"
};

}
