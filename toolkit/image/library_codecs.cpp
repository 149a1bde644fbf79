// PNG, JPEG, WebP, TIFF and OpenEXR through their libraries.

#include "toolkit/image/image_codecs_internal.h"

#include <png.h>
#include <jpeglib.h>
#include <webp/decode.h>
#include <tiffio.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <ImathBox.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

namespace toolkit::codecs {

foundation::Result<RenderImagePtr> decode_png(Bytes bytes)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::unexpected(decode_error("PNG", image.message));
    if (auto ok = check_dimensions("PNG", long(image.width), long(image.height)); !ok) {
        png_image_free(&image);
        return std::unexpected(ok.error());
    }
    image.format = PNG_FORMAT_BGRA;
    ImageFrame frame { int(image.width), int(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image)), 0 };
    if (!png_image_finish_read(&image, nullptr, frame.bgra.data(), 0, nullptr))
        return std::unexpected(decode_error("PNG", image.message));
    return single_frame(std::move(frame));
}

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpeg_quiet(j_common_ptr) { }

[[noreturn]] void jpeg_fail(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

}

foundation::Result<RenderImagePtr> decode_jpeg(Bytes bytes)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.output_message = jpeg_quiet; // warnings on damaged files are not ours to print
    error.message[0] = '\0';
    // Everything that must be freed after a jump lives outside this frame's
    // C++ objects: the pixels are allocated only once the header is read.
    auto image = std::make_shared<RenderImage>();
    image->frames.emplace_back();
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::unexpected(decode_error("JPEG", error.message));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (auto ok = check_dimensions("JPEG", long(info.image_width), long(info.image_height)); !ok) {
        jpeg_destroy_decompress(&info);
        return std::unexpected(ok.error());
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    ImageFrame& frame = image->frames.front();
    frame.width = int(info.output_width);
    frame.height = int(info.output_height);
    frame.bgra.resize(size_t(frame.width) * size_t(frame.height) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = frame.bgra.data() + size_t(info.output_scanline) * size_t(frame.width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

foundation::Result<RenderImagePtr> decode_webp(Bytes bytes)
{
    auto const* data = reinterpret_cast<uint8_t const*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
        return std::unexpected(decode_error("WebP", "the file is damaged"));
    if (features.has_animation)
        return std::unexpected(decode_error("WebP", "animated WebP is not supported"));
    TRY(check_dimensions("WebP", features.width, features.height));
    ImageFrame frame { features.width, features.height, std::vector<uint8_t>(size_t(features.width) * size_t(features.height) * 4), 0 };
    if (!WebPDecodeBGRAInto(data, bytes.size(), frame.bgra.data(), frame.bgra.size(), frame.width * 4))
        return std::unexpected(decode_error("WebP", "the file is damaged"));
    return single_frame(std::move(frame));
}

namespace {

struct MemoryFile {
    Bytes bytes;
    toff_t offset = 0;
};

tsize_t tiff_read(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t const available = file->offset < file->bytes.size() ? file->bytes.size() - file->offset : 0;
    size_t const n = std::min<size_t>(size_t(size), size_t(available));
    std::memcpy(buffer, file->bytes.data() + file->offset, n);
    file->offset += n;
    return tsize_t(n);
}

tsize_t tiff_write(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t tiff_seek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t const base = whence == SEEK_CUR ? file->offset : whence == SEEK_END ? file->bytes.size() : 0;
    file->offset = base + offset;
    return file->offset;
}

int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int tiff_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiff_unmap(thandle_t, tdata_t, toff_t) { }

}

foundation::Result<RenderImagePtr> decode_tiff(Bytes bytes)
{
    MemoryFile file { bytes };
    // libtiff reports through handlers that print; keep decoding quiet.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFClientOpen("image", "rm", &file, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size, tiff_map, tiff_unmap);
    if (!tiff)
        return std::unexpected(decode_error("TIFF", "the file is damaged"));
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (auto ok = check_dimensions("TIFF", long(width), long(height)); !ok) {
        TIFFClose(tiff);
        return std::unexpected(ok.error());
    }
    std::vector<uint32_t> raster(size_t(width) * size_t(height));
    int const ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    if (!ok)
        return std::unexpected(decode_error("TIFF", "unsupported or damaged pixel data"));
    ImageFrame frame { int(width), int(height), std::vector<uint8_t>(raster.size() * 4), 0 };
    for (size_t i = 0; i < raster.size(); ++i) {
        uint32_t const p = raster[i];
        uint8_t const a = uint8_t(TIFFGetA(p));
        // libtiff gives premultiplied colour for associated alpha; undo it.
        auto const straight = [&](uint32_t c) { return a == 0 ? uint8_t(0) : uint8_t(std::min<uint32_t>(255, c * 255 / a)); };
        frame.bgra[i * 4 + 0] = straight(TIFFGetB(p));
        frame.bgra[i * 4 + 1] = straight(TIFFGetG(p));
        frame.bgra[i * 4 + 2] = straight(TIFFGetR(p));
        frame.bgra[i * 4 + 3] = a;
    }
    return single_frame(std::move(frame));
}

namespace {

class MemoryStream : public Imf::IStream {
public:
    explicit MemoryStream(Bytes bytes)
        : Imf::IStream("image")
        , m_bytes(bytes)
    {
    }
    bool read(char c[], int n) override
    {
        if (n < 0 || m_offset + uint64_t(n) > m_bytes.size())
            throw std::runtime_error("unexpected end of file");
        std::memcpy(c, m_bytes.data() + m_offset, size_t(n));
        m_offset += uint64_t(n);
        return m_offset < m_bytes.size();
    }
    uint64_t tellg() override { return m_offset; }
    void seekg(uint64_t pos) override { m_offset = pos; }
    void clear() override { }

private:
    Bytes m_bytes;
    uint64_t m_offset = 0;
};

uint8_t to_srgb(float linear)
{
    if (!(linear > 0))
        return 0;
    float const c = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

}

foundation::Result<RenderImagePtr> decode_openexr(Bytes bytes)
{
    // OpenEXR reports errors by throwing; they stop here.
    try {
        MemoryStream stream(bytes);
        Imf::RgbaInputFile file(stream);
        Imath::Box2i const window = file.dataWindow();
        long const width = long(window.max.x) - window.min.x + 1;
        long const height = long(window.max.y) - window.min.y + 1;
        TRY(check_dimensions("OpenEXR", width, height));
        std::vector<Imf::Rgba> pixels(size_t(width) * size_t(height));
        file.setFrameBuffer(pixels.data() - window.min.x - window.min.y * width, 1, size_t(width));
        file.readPixels(window.min.y, window.max.y);
        ImageFrame frame { int(width), int(height), std::vector<uint8_t>(pixels.size() * 4), 0 };
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Stored colour is linear and premultiplied: tone it down to sRGB bytes.
            float const a = std::clamp(float(pixels[i].a), 0.0f, 1.0f);
            float const inv = a > 0 ? 1.0f / a : 0.0f;
            frame.bgra[i * 4 + 0] = to_srgb(float(pixels[i].b) * inv);
            frame.bgra[i * 4 + 1] = to_srgb(float(pixels[i].g) * inv);
            frame.bgra[i * 4 + 2] = to_srgb(float(pixels[i].r) * inv);
            frame.bgra[i * 4 + 3] = uint8_t(std::lround(a * 255.0f));
        }
        return single_frame(std::move(frame));
    } catch (std::exception const& e) {
        return std::unexpected(decode_error("OpenEXR", e.what()));
    }
}

}
