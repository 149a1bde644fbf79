#include "toolkit/text/glyph_atlas.h"

#include <cmath>

namespace toolkit {

GlyphAtlas::GlyphAtlas(TextEngine& text_engine, int page_size)
    : m_text_engine(text_engine)
    , m_mono(AtlasPageKind::Monochrome, page_size)
    , m_color(AtlasPageKind::Polychrome, page_size)
{
}

std::optional<GlyphSprite> GlyphAtlas::sprite_for(GlyphPaint const& glyph, float scale_factor)
{
    // The pen's device x splits into a whole pixel and a quarter-pixel variant;
    // colour glyphs are bitmaps and are only ever drawn at whole pixels.
    float const device_x = glyph.x * scale_factor;
    float const device_y = std::round(glyph.baseline_y * scale_factor);
    float whole = std::floor(device_x);
    int variant = glyph.is_emoji ? 0 : int((device_x - whole) * float(subpixel_variants));
    if (variant >= subpixel_variants) {
        variant = 0;
        whole += 1;
    }
    if (glyph.is_emoji)
        whole = std::round(device_x);
    RenderGlyphParams const params { glyph.font_id, glyph.glyph_id, glyph.font_size, uint8_t(variant), scale_factor, glyph.is_emoji };

    std::unique_lock lock(m_lock);
    auto it = m_entries.find(params);
    if (it == m_entries.end()) {
        lock.unlock(); // rendering can take a while; do it without the atlas lock
        auto image = m_text_engine.rasterize_glyph(params);
        lock.lock();
        Entry entry { std::nullopt, AtlasPageKind::Monochrome, 0, 0 };
        if (image) {
            entry.atlas = image->format == GlyphFormat::Alpha8 ? AtlasPageKind::Monochrome : AtlasPageKind::Polychrome;
            entry.left = image->left;
            entry.top = image->top;
            if (image->width > 0 && image->height > 0)
                entry.tile = (entry.atlas == AtlasPageKind::Monochrome ? m_mono : m_color).insert(image->width, image->height, image->pixels);
        }
        it = m_entries.try_emplace(params, entry).first; // another thread may have won the race
    }
    Entry const& entry = it->second;
    if (!entry.tile)
        return std::nullopt;
    return GlyphSprite { entry.atlas, *entry.tile, whole + float(entry.left), device_y + float(entry.top) };
}

size_t GlyphAtlas::cached_glyph_count() const
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

}
