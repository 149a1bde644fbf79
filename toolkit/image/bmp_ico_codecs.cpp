// BMP and ICO, read directly: both are small container formats.

#include "toolkit/image/image_codecs_internal.h"

#include <algorithm>
#include <cstring>

namespace toolkit::codecs {

namespace {

uint32_t u32(Bytes b, size_t at)
{
    auto const* p = reinterpret_cast<uint8_t const*>(b.data()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16(Bytes b, size_t at)
{
    auto const* p = reinterpret_cast<uint8_t const*>(b.data()) + at;
    return uint16_t(p[0] | p[1] << 8);
}

uint8_t u8(Bytes b, size_t at) { return static_cast<uint8_t>(b[at]); }

// The channel value selected by a bit mask, scaled to 0..255.
uint8_t masked(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t const max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

constexpr uint32_t bi_rgb = 0;
constexpr uint32_t bi_bitfields = 3;

// Decodes a device-independent bitmap: a header (40+ bytes) and its pixels,
// with the pixels at `pixel_offset` from the header's start. In icons the
// header's height counts the colour rows and the transparency mask's rows.
foundation::Result<ImageFrame> decode_dib(Bytes dib, size_t pixel_offset, bool icon, std::string_view format)
{
    if (dib.size() < 40)
        return std::unexpected(decode_error(format, "the header is cut short"));
    uint32_t const header_size = u32(dib, 0);
    int32_t const width = int32_t(u32(dib, 4));
    int32_t raw_height = int32_t(u32(dib, 8));
    uint16_t const bpp = u16(dib, 14);
    uint32_t const compression = u32(dib, 16);
    uint32_t colors_used = u32(dib, 32);
    if (header_size < 40 || header_size > dib.size())
        return std::unexpected(decode_error(format, "the header is damaged"));
    if (icon)
        raw_height /= 2;
    bool const top_down = raw_height < 0;
    long const height = top_down ? -long(raw_height) : long(raw_height);
    TRY(check_dimensions(format, width, height));
    if (compression != bi_rgb && compression != bi_bitfields)
        return std::unexpected(decode_error(format, "compressed bitmaps are not supported"));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return std::unexpected(decode_error(format, fmt::format("{} bits per pixel is not supported", bpp)));

    uint32_t masks[4] = { 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000 };
    if (bpp == 16) {
        masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f, masks[3] = 0;
    }
    if (compression == bi_bitfields) {
        size_t const at = header_size >= 52 ? 40 : header_size; // masks follow a 40-byte header
        if (at + 12 > dib.size())
            return std::unexpected(decode_error(format, "the colour masks are missing"));
        masks[0] = u32(dib, at), masks[1] = u32(dib, at + 4), masks[2] = u32(dib, at + 8);
        masks[3] = header_size >= 56 ? u32(dib, 52) : 0;
    }
    size_t const palette_at = header_size + (compression == bi_bitfields && header_size == 40 ? 12 : 0);
    if (bpp <= 8 && (colors_used == 0 || colors_used > (1u << bpp)))
        colors_used = 1u << bpp;
    if (bpp > 8)
        colors_used = 0;
    if (palette_at + size_t(colors_used) * 4 > dib.size())
        return std::unexpected(decode_error(format, "the palette is cut short"));
    if (!icon && pixel_offset == 0)
        pixel_offset = palette_at + size_t(colors_used) * 4;
    if (icon)
        pixel_offset = palette_at + size_t(colors_used) * 4;

    size_t const stride = (size_t(width) * bpp + 31) / 32 * 4;
    size_t const mask_stride = (size_t(width) + 31) / 32 * 4;
    size_t const needed = stride * size_t(height) + (icon && bpp < 32 ? mask_stride * size_t(height) : 0);
    if (pixel_offset > dib.size() || dib.size() - pixel_offset < stride * size_t(height))
        return std::unexpected(decode_error(format, "the pixel data is cut short"));
    bool const has_mask = icon && bpp < 32 && dib.size() - pixel_offset >= needed;

    ImageFrame frame { width, int(height), std::vector<uint8_t>(size_t(width) * size_t(height) * 4), 0 };
    bool any_alpha = false;
    for (long y = 0; y < height; ++y) {
        size_t const src_row = top_down ? size_t(y) : size_t(height - 1 - y);
        size_t const row = pixel_offset + src_row * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &frame.bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
            if (bpp <= 8) {
                size_t const bit = size_t(x) * bpp;
                uint8_t const byte = u8(dib, row + bit / 8);
                uint32_t const index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                size_t const entry = palette_at + size_t(std::min(index, colors_used - 1)) * 4;
                p[0] = u8(dib, entry), p[1] = u8(dib, entry + 1), p[2] = u8(dib, entry + 2), p[3] = 255;
            } else if (bpp == 24) {
                size_t const at = row + size_t(x) * 3;
                p[0] = u8(dib, at), p[1] = u8(dib, at + 1), p[2] = u8(dib, at + 2), p[3] = 255;
            } else {
                uint32_t const pixel = bpp == 16 ? u16(dib, row + size_t(x) * 2) : u32(dib, row + size_t(x) * 4);
                p[0] = masked(pixel, masks[2]), p[1] = masked(pixel, masks[1]), p[2] = masked(pixel, masks[0]);
                p[3] = masks[3] ? masked(pixel, masks[3]) : 255;
                any_alpha |= masks[3] && p[3] != 0;
            }
            if (has_mask) {
                size_t const mask_row = pixel_offset + stride * size_t(height) + src_row * mask_stride;
                if (u8(dib, mask_row + size_t(x) / 8) & (0x80 >> (x % 8)))
                    p[3] = 0;
            }
        }
    }
    // 32-bit bitmaps often leave the alpha byte zero: then they are opaque.
    if (bpp == 32 && masks[3] && !any_alpha)
        for (size_t i = 3; i < frame.bgra.size(); i += 4)
            frame.bgra[i] = 255;
    return frame;
}

}

foundation::Result<RenderImagePtr> decode_bmp(Bytes bytes)
{
    if (bytes.size() < 14 + 40)
        return std::unexpected(decode_error("BMP", "the file is cut short"));
    uint32_t const pixel_offset = u32(bytes, 10);
    if (pixel_offset < 14)
        return std::unexpected(decode_error("BMP", "the header is damaged"));
    auto frame = TRY(decode_dib(bytes.subspan(14), pixel_offset - 14, false, "BMP"));
    return single_frame(std::move(frame));
}

foundation::Result<RenderImagePtr> decode_ico(Bytes bytes)
{
    if (bytes.size() < 6)
        return std::unexpected(decode_error("ICO", "the file is cut short"));
    uint16_t const count = u16(bytes, 4);
    if (count == 0 || bytes.size() < 6 + size_t(count) * 16)
        return std::unexpected(decode_error("ICO", "the directory is damaged"));
    // Take the largest entry, and of equal sizes the deepest colour.
    size_t best = 0;
    long best_score = -1;
    for (size_t i = 0; i < count; ++i) {
        size_t const at = 6 + i * 16;
        long const w = u8(bytes, at) ? u8(bytes, at) : 256;
        long const h = u8(bytes, at + 1) ? u8(bytes, at + 1) : 256;
        long const score = w * h * 64 + u16(bytes, at + 6);
        if (score > best_score)
            best = at, best_score = score;
    }
    uint32_t const size = u32(bytes, best + 8);
    uint32_t const offset = u32(bytes, best + 12);
    if (offset > bytes.size() || size > bytes.size() - offset)
        return std::unexpected(decode_error("ICO", "an entry lies outside the file"));
    Bytes const entry = bytes.subspan(offset, size);
    if (sniff_image_format(entry) == ImageFormat::Png)
        return decode_png(entry);
    auto frame = TRY(decode_dib(entry, 0, true, "ICO"));
    return single_frame(std::move(frame));
}

}
