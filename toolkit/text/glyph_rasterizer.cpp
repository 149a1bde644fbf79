#include "toolkit/text/glyph_rasterizer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace toolkit {

GlyphRasterizer::GlyphRasterizer(FontDatabase& fonts)
    : m_fonts(fonts)
{
    FT_Init_FreeType(&m_library);
}

GlyphRasterizer::~GlyphRasterizer()
{
    for (auto& [ix, face] : m_faces)
        FT_Done_Face(face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

foundation::Result<FT_Face> GlyphRasterizer::ft_face(FontId id)
{
    size_t const ix = m_fonts.face_index(id);
    if (auto it = m_faces.find(ix); it != m_faces.end())
        return it->second;
    if (!m_library)
        return std::unexpected(foundation::Error::backend("the font renderer could not start"));
    FontFace const& face = m_fonts.face(id);
    unsigned length = 0;
    char const* data = hb_blob_get_data(face.blob, &length);
    FT_Face ft = nullptr;
    if (!data || FT_New_Memory_Face(m_library, reinterpret_cast<FT_Byte const*>(data), FT_Long(length), FT_Long(face.index), &ft))
        return std::unexpected(foundation::Error::backend(fmt::format("cannot render glyphs of font \"{}\"", face.family)));
    m_faces.emplace(ix, ft);
    return ft;
}

namespace {

// Box-filters a premultiplied BGRA bitmap down (or stretches it up) to a size.
std::vector<uint8_t> resample_bgra(std::vector<uint8_t> const& src, int sw, int sh, int dw, int dh)
{
    std::vector<uint8_t> out(size_t(dw) * size_t(dh) * 4);
    float const fx = float(sw) / float(dw);
    float const fy = float(sh) / float(dh);
    for (int y = 0; y < dh; ++y) {
        int const y0 = int(float(y) * fy);
        int const y1 = std::max(y0 + 1, std::min(sh, int(float(y + 1) * fy)));
        for (int x = 0; x < dw; ++x) {
            int const x0 = int(float(x) * fx);
            int const x1 = std::max(x0 + 1, std::min(sw, int(float(x + 1) * fx)));
            unsigned sum[4] = {};
            unsigned n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src[(size_t(sy) * size_t(sw) + size_t(sx)) * 4 + size_t(c)];
            for (int c = 0; c < 4; ++c)
                out[(size_t(y) * size_t(dw) + size_t(x)) * 4 + size_t(c)] = uint8_t(sum[c] / std::max(1u, n));
        }
    }
    return out;
}

}

foundation::Result<RasterizedGlyph> GlyphRasterizer::rasterize(RenderGlyphParams const& params, bool with_pixels)
{
    std::lock_guard lock(m_lock);
    FT_Face ft = TRY(ft_face(params.font_id));
    float const pixel_size = params.font_size * params.scale_factor;
    if (!(pixel_size > 0) || pixel_size > 4096)
        return std::unexpected(foundation::Error::backend("glyph size out of range"));

    float scale = 1.0f;
    if (FT_HAS_FIXED_SIZES(ft) && !FT_IS_SCALABLE(ft)) {
        // Bitmap (colour emoji) fonts come in strikes: take the smallest one
        // at least as large as needed, else the largest, and scale it.
        int best = 0;
        for (int i = 0; i < ft->num_fixed_sizes; ++i) {
            float const ppem = float(ft->available_sizes[i].y_ppem) / 64.0f;
            float const best_ppem = float(ft->available_sizes[best].y_ppem) / 64.0f;
            bool const fits = ppem >= pixel_size;
            bool const best_fits = best_ppem >= pixel_size;
            if ((fits && (!best_fits || ppem < best_ppem)) || (!fits && !best_fits && ppem > best_ppem))
                best = i;
        }
        if (FT_Select_Size(ft, best))
            return std::unexpected(foundation::Error::backend("cannot select a bitmap strike"));
        scale = pixel_size / (float(ft->available_sizes[best].y_ppem) / 64.0f);
    } else if (FT_Set_Char_Size(ft, 0, FT_F26Dot6(std::lround(pixel_size * 64.0f)), 72, 72)) {
        return std::unexpected(foundation::Error::backend("cannot set the glyph size"));
    }

    FT_Vector delta { FT_Pos(params.subpixel_variant % subpixel_variants) * 64 / subpixel_variants, 0 };
    FT_Set_Transform(ft, nullptr, &delta);
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
    if (FT_HAS_COLOR(ft))
        flags |= FT_LOAD_COLOR;
    if (FT_Load_Glyph(ft, params.glyph_id, flags))
        return std::unexpected(foundation::Error::backend(fmt::format("cannot load glyph {}", params.glyph_id)));
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
        return std::unexpected(foundation::Error::backend(fmt::format("cannot render glyph {}", params.glyph_id)));

    FT_Bitmap const& bitmap = slot->bitmap;
    RasterizedGlyph out;
    out.left = slot->bitmap_left;
    out.top = -slot->bitmap_top;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    int const pitch = std::abs(bitmap.pitch);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        out.format = GlyphFormat::Bgra8Premultiplied;
        std::vector<uint8_t> pixels;
        if (with_pixels || scale != 1.0f) {
            pixels.resize(size_t(out.width) * size_t(out.height) * 4);
            for (int y = 0; y < out.height; ++y)
                std::copy_n(bitmap.buffer + size_t(y) * size_t(pitch), size_t(out.width) * 4, pixels.data() + size_t(y) * size_t(out.width) * 4);
        }
        if (scale != 1.0f) {
            int const w = std::max(1, int(std::lround(float(out.width) * scale)));
            int const h = std::max(1, int(std::lround(float(out.height) * scale)));
            if (with_pixels)
                pixels = resample_bgra(pixels, out.width, out.height, w, h);
            out.left = int(std::lround(float(out.left) * scale));
            out.top = int(std::lround(float(out.top) * scale));
            out.width = w;
            out.height = h;
        }
        if (with_pixels)
            out.pixels = std::move(pixels);
        return out;
    }
    out.format = GlyphFormat::Alpha8;
    if (!with_pixels)
        return out;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        uint8_t const* row = bitmap.buffer + size_t(y) * size_t(pitch);
        for (int x = 0; x < out.width; ++x) {
            uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                value = row[x];
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = value;
        }
    }
    return out;
}

}
