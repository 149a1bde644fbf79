#pragma once

// Renders glyph images with FreeType. FreeType objects are not thread-safe,
// so one lock serialises all rendering.

#include "toolkit/text/font_database.h"
#include "toolkit/text/text_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <unordered_map>

namespace toolkit {

class GlyphRasterizer {
public:
    explicit GlyphRasterizer(FontDatabase& fonts);
    ~GlyphRasterizer();

    foundation::Result<RasterizedGlyph> rasterize(RenderGlyphParams const& params, bool with_pixels);

private:
    foundation::Result<FT_Face> ft_face(FontId id);

    FontDatabase& m_fonts;
    std::mutex m_lock; // guards the FreeType library and faces
    FT_Library m_library = nullptr;
    std::unordered_map<size_t, FT_Face> m_faces; // by face index
};

}
