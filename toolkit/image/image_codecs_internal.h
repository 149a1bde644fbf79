#pragma once

// One decoder per format; decode_image picks by the file's signature.

#include "toolkit/image/image_decoder.h"

#include <fmt/format.h>

namespace toolkit::codecs {

using Bytes = std::span<std::byte const>;

foundation::Result<RenderImagePtr> decode_png(Bytes bytes);
foundation::Result<RenderImagePtr> decode_jpeg(Bytes bytes);
foundation::Result<RenderImagePtr> decode_gif(Bytes bytes);
foundation::Result<RenderImagePtr> decode_webp(Bytes bytes);
foundation::Result<RenderImagePtr> decode_tiff(Bytes bytes);
foundation::Result<RenderImagePtr> decode_openexr(Bytes bytes);
foundation::Result<RenderImagePtr> decode_bmp(Bytes bytes);
foundation::Result<RenderImagePtr> decode_ico(Bytes bytes);

/// A decode failure with the format's name: "cannot decode PNG image: ...".
inline foundation::Error decode_error(std::string_view format, std::string_view detail)
{
    return foundation::Error::backend(fmt::format("cannot decode {} image: {}", format, detail));
}

/// Refuses empty or oversized dimensions before anything is allocated.
inline foundation::Result<void> check_dimensions(std::string_view format, long width, long height)
{
    if (width <= 0 || height <= 0)
        return std::unexpected(decode_error(format, "the image is empty"));
    if (width > max_image_dimension || height > max_image_dimension || uint64_t(width) * uint64_t(height) > max_image_pixels)
        return std::unexpected(decode_error(format, fmt::format("{}x{} pixels is too large", width, height)));
    return {};
}

inline RenderImagePtr single_frame(ImageFrame frame)
{
    auto image = std::make_shared<RenderImage>();
    image->frames.push_back(std::move(frame));
    return image;
}

}
