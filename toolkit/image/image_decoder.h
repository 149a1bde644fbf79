#pragma once

// Decoding image files held in memory into BGRA frames.

#include "toolkit/image/render_image.h"

#include "foundation/error/error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace toolkit {

enum class ImageFormat : uint8_t { Png, Jpeg, Gif, WebP, Bmp, Tiff, Ico, OpenExr, Svg };

/// The format a file's first bytes announce; SVG is recognised by its markup.
std::optional<ImageFormat> sniff_image_format(std::span<std::byte const> bytes);
std::string_view image_format_name(ImageFormat format);

/// Images wider or taller than this are refused instead of decoded.
inline constexpr int max_image_dimension = 16384;
/// Decoded pixels (all frames together) an image may take; a small file must
/// not be able to ask for gigabytes.
inline constexpr uint64_t max_image_pixels = uint64_t(64) * 1024 * 1024;

/// Decodes a raster image of any supported format (not SVG).
foundation::Result<RenderImagePtr> decode_image(std::span<std::byte const> bytes);

}
