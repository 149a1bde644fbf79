#pragma once

// Rasterised glyphs in texture atlases: grayscale coverage (one image per
// quarter-pixel x offset) and colour glyphs (emoji) in their own pages.

#include "toolkit/atlas/texture_atlas.h"
#include "toolkit/text/text_painter.h"
#include "toolkit/text/text_engine.h"

#include <mutex>
#include <optional>
#include <unordered_map>

namespace toolkit {

/// Where a glyph image lies and where to draw it, in device pixels.
struct GlyphSprite {
    AtlasPageKind atlas = AtlasPageKind::Monochrome;
    AtlasPageTile tile;
    float x = 0; // top-left of the image
    float y = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(TextEngine& text_engine, int page_size = 1024);

    /// The sprite for a painted glyph at a scale factor; none for blank glyphs (spaces) or failures.
    std::optional<GlyphSprite> sprite_for(GlyphPaint const& glyph, float scale_factor);
    /// Runs `f` with the atlas of a kind while no other thread changes it (for uploads).
    template<typename F>
    void with_atlas(AtlasPageKind kind, F&& f)
    {
        std::lock_guard lock(m_lock);
        f(kind == AtlasPageKind::Monochrome ? m_mono : m_color);
    }
    size_t cached_glyph_count() const;

private:
    struct Entry {
        std::optional<AtlasPageTile> tile; // none for glyphs without pixels
        AtlasPageKind atlas;
        int left;
        int top;
    };
    TextEngine& m_text_engine;
    mutable std::mutex m_lock; // guards the atlases and the tile map
    TextureAtlas m_mono;
    TextureAtlas m_color;
    std::unordered_map<RenderGlyphParams, Entry, RenderGlyphParamsHash> m_entries;
};

}
