#include "toolkit/image/image_decoder.h"

#include "toolkit/image/image_codecs_internal.h"

#include <atomic>
#include <cstring>

namespace toolkit {

ImageId next_image_id()
{
    static std::atomic<uint64_t> next { 1 };
    return { next.fetch_add(1, std::memory_order_relaxed) };
}

std::optional<ImageFormat> sniff_image_format(std::span<std::byte const> bytes)
{
    auto const starts = [&](std::string_view magic, size_t at = 0) {
        return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n"))
        return ImageFormat::Png;
    if (starts("\xff\xd8\xff"))
        return ImageFormat::Jpeg;
    if (starts("GIF87a") || starts("GIF89a"))
        return ImageFormat::Gif;
    if (starts("RIFF") && starts("WEBP", 8))
        return ImageFormat::WebP;
    if (starts("BM"))
        return ImageFormat::Bmp;
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)))
        return ImageFormat::Tiff;
    if (starts(std::string_view("\0\0\1\0", 4)))
        return ImageFormat::Ico;
    if (starts("\x76\x2f\x31\x01"))
        return ImageFormat::OpenExr;
    // SVG: markup whose first element is <svg>, possibly after a prolog.
    std::string_view const head(reinterpret_cast<char const*>(bytes.data()), std::min<size_t>(bytes.size(), 1024));
    if (head.find("<svg") != std::string_view::npos)
        return ImageFormat::Svg;
    return std::nullopt;
}

std::string_view image_format_name(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Gif:
        return "GIF";
    case ImageFormat::WebP:
        return "WebP";
    case ImageFormat::Bmp:
        return "BMP";
    case ImageFormat::Tiff:
        return "TIFF";
    case ImageFormat::Ico:
        return "ICO";
    case ImageFormat::OpenExr:
        return "OpenEXR";
    case ImageFormat::Svg:
        return "SVG";
    }
    return "image";
}

foundation::Result<RenderImagePtr> decode_image(std::span<std::byte const> bytes)
{
    auto const format = sniff_image_format(bytes);
    if (!format)
        return std::unexpected(foundation::Error::backend("unknown image format"));
    switch (*format) {
    case ImageFormat::Png:
        return codecs::decode_png(bytes);
    case ImageFormat::Jpeg:
        return codecs::decode_jpeg(bytes);
    case ImageFormat::Gif:
        return codecs::decode_gif(bytes);
    case ImageFormat::WebP:
        return codecs::decode_webp(bytes);
    case ImageFormat::Bmp:
        return codecs::decode_bmp(bytes);
    case ImageFormat::Tiff:
        return codecs::decode_tiff(bytes);
    case ImageFormat::Ico:
        return codecs::decode_ico(bytes);
    case ImageFormat::OpenExr:
        return codecs::decode_openexr(bytes);
    case ImageFormat::Svg:
        break;
    }
    return std::unexpected(foundation::Error::backend("SVG images are drawn as icons, not decoded as raster images"));
}

}
