#include "toolkit/image/image_decoder.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <ImfRgbaFile.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace toolkit {
namespace {

// A 4x2 test picture: top row red, green, blue, white; bottom row black,
// with the last pixel transparent. Straight BGRA.
std::vector<uint8_t> sample_bgra()
{
    return {
        0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255, //
        0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0,               //
    };
}

std::vector<std::byte> as_bytes(std::string const& s)
{
    auto const* p = reinterpret_cast<std::byte const*>(s.data());
    return { p, p + s.size() };
}

std::vector<std::byte> read_all(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return as_bytes(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

std::vector<std::byte> encode_png(std::vector<uint8_t> const& bgra, int w, int h)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = unsigned(w);
    image.height = unsigned(h);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, bgra.data(), 0, nullptr);
    std::vector<std::byte> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, bgra.data(), 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<std::byte> encode_jpeg()
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 3);
    for (int x = 0; x < 16; ++x)
        row[size_t(x) * 3] = 200; // red
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::byte> out(reinterpret_cast<std::byte*>(buffer), reinterpret_cast<std::byte*>(buffer) + size);
    free(buffer);
    return out;
}

int gif_write(GifFileType* gif, GifByteType const* data, int length)
{
    auto* out = static_cast<std::vector<std::byte>*>(gif->UserData);
    out->insert(out->end(), reinterpret_cast<std::byte const*>(data), reinterpret_cast<std::byte const*>(data) + length);
    return length;
}

// Two 2x2 frames: all red for 200 ms, then a blue top-left pixel over a
// transparent rest (kept from the frame before).
std::vector<std::byte> encode_gif()
{
    std::vector<std::byte> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gif_write, &error);
    GifColorType colors[4] = { { 255, 0, 0 }, { 0, 0, 255 }, { 0, 0, 0 }, { 0, 0, 0 } };
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 2, 2, 2, 0, map);
    for (int frame = 0; frame < 2; ++frame) {
        GraphicsControlBlock gcb { DISPOSE_DO_NOT, false, frame == 0 ? 20 : 0, frame == 0 ? NO_TRANSPARENT_COLOR : 2 };
        GifByteType ext[4];
        size_t const n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
        EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr);
        GifPixelType rows[2][2] = { { GifPixelType(frame == 0 ? 0 : 1), GifPixelType(frame == 0 ? 0 : 2) }, { GifPixelType(frame == 0 ? 0 : 2), GifPixelType(frame == 0 ? 0 : 2) } };
        EGifPutLine(gif, rows[0], 2);
        EGifPutLine(gif, rows[1], 2);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

std::vector<std::byte> encode_webp()
{
    auto const bgra = sample_bgra();
    uint8_t* output = nullptr;
    size_t const size = WebPEncodeLosslessBGRA(bgra.data(), 4, 2, 16, &output);
    std::vector<std::byte> out(reinterpret_cast<std::byte*>(output), reinterpret_cast<std::byte*>(output) + size);
    WebPFree(output);
    return out;
}

std::vector<std::byte> encode_tiff(test_support::TempDir const& dir)
{
    std::string const path = (dir.path() / "image.tiff").string();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    auto const bgra = sample_bgra();
    for (uint32_t y = 0; y < 2; ++y) {
        std::vector<uint8_t> row(16);
        for (size_t x = 0; x < 4; ++x) {
            size_t const i = (y * 4 + x) * 4;
            row[x * 4] = bgra[i + 2], row[x * 4 + 1] = bgra[i + 1], row[x * 4 + 2] = bgra[i], row[x * 4 + 3] = bgra[i + 3];
        }
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    TIFFClose(tiff);
    return read_all(path);
}

std::vector<std::byte> encode_exr(test_support::TempDir const& dir)
{
    std::string const path = (dir.path() / "image.exr").string();
    std::vector<Imf::Rgba> pixels(4 * 2, Imf::Rgba(0, 0, 0, 1));
    pixels[0] = Imf::Rgba(1, 0, 0, 1);
    pixels[1] = Imf::Rgba(0, 1, 0, 1);
    pixels[2] = Imf::Rgba(0, 0, 1, 1);
    pixels[3] = Imf::Rgba(4, 4, 4, 1); // brighter than white: clamps
    pixels[7] = Imf::Rgba(0, 0, 0, 0);
    {
        Imf::RgbaOutputFile file(path.c_str(), 4, 2, Imf::WRITE_RGBA);
        file.setFrameBuffer(pixels.data(), 1, 4);
        file.writePixels(2);
    }
    return read_all(path);
}

void put32(std::vector<std::byte>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::byte((v >> (8 * i)) & 0xff));
}
void put16(std::vector<std::byte>& b, uint16_t v)
{
    b.push_back(std::byte(v & 0xff));
    b.push_back(std::byte(v >> 8));
}

// A DIB header and 32-bit pixels of the sample, bottom-up; `icon` doubles the
// height and appends an all-opaque transparency mask.
std::vector<std::byte> dib(bool icon, int32_t width = 4)
{
    std::vector<std::byte> b;
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, icon ? 4 : 2);
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    auto const bgra = sample_bgra();
    for (int y = 1; y >= 0; --y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                b.push_back(std::byte(bgra[size_t(y * 4 + x) * 4 + size_t(c)]));
    if (icon)
        for (int i = 0; i < 8; ++i)
            b.push_back(std::byte(0));
    return b;
}

std::vector<std::byte> bmp(int32_t width = 4)
{
    std::vector<std::byte> b { std::byte('B'), std::byte('M') };
    auto const body = dib(false, width);
    put32(b, uint32_t(14 + body.size()));
    put32(b, 0);
    put32(b, 14 + 40);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

std::vector<std::byte> ico(std::vector<std::byte> const& entry, uint8_t size)
{
    std::vector<std::byte> b;
    put16(b, 0);
    put16(b, 1);
    put16(b, 1);
    b.push_back(std::byte(size));
    b.push_back(std::byte(size / 2));
    b.push_back(std::byte(0));
    b.push_back(std::byte(0));
    put16(b, 1);
    put16(b, 32);
    put32(b, uint32_t(entry.size()));
    put32(b, 22);
    b.insert(b.end(), entry.begin(), entry.end());
    return b;
}

void expect_sample(RenderImage const& image, bool exact_alpha = true)
{
    ASSERT_EQ(image.frames.size(), 1u);
    auto const& f = image.frames[0];
    ASSERT_EQ(f.width, 4);
    ASSERT_EQ(f.height, 2);
    auto const expected = sample_bgra();
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!exact_alpha && i >= 28)
            break;
        if (i == 28 || i == 29 || i == 30)
            continue; // colour under a transparent pixel is free
        EXPECT_NEAR(int(f.bgra[i]), int(expected[i]), 1) << "byte " << i;
    }
}

TEST(ImageDecoder, EveryFormatDecodesToTheSamePixels)
{
    test_support::TempDir dir;
    struct Case {
        char const* name;
        std::vector<std::byte> bytes;
        ImageFormat format;
    };
    Case const cases[] = {
        { "png", encode_png(sample_bgra(), 4, 2), ImageFormat::Png },
        { "webp", encode_webp(), ImageFormat::WebP },
        { "tiff", encode_tiff(dir), ImageFormat::Tiff },
        { "exr", encode_exr(dir), ImageFormat::OpenExr },
        { "bmp", bmp(), ImageFormat::Bmp },
        { "ico with a bitmap", ico(dib(true), 4), ImageFormat::Ico },
        { "ico with a png", ico(encode_png(sample_bgra(), 4, 2), 4), ImageFormat::Ico },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sniff_image_format(c.bytes), c.format);
        auto image = decode_image(c.bytes);
        ASSERT_TRUE(image.has_value()) << image.error().display_text();
        expect_sample(**image);
    }
}

TEST(ImageDecoder, JpegDecodesItsColours)
{
    auto image = decode_image(encode_jpeg());
    ASSERT_TRUE(image.has_value()) << image.error().display_text();
    auto const& f = (*image)->frames.at(0);
    EXPECT_EQ(f.width, 16);
    EXPECT_EQ(f.height, 8);
    EXPECT_NEAR(int(f.bgra[2]), 200, 6); // red
    EXPECT_LT(int(f.bgra[0]), 10);
    EXPECT_EQ(f.bgra[3], 255);
}

TEST(ImageDecoder, GifFramesAreComposedWithTheirDelays)
{
    auto image = decode_image(encode_gif());
    ASSERT_TRUE(image.has_value()) << image.error().display_text();
    auto const& frames = (*image)->frames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].delay_ms, 200u);
    EXPECT_EQ(frames[1].delay_ms, 100u); // no delay given: shown for 100 ms
    EXPECT_EQ(frames[0].bgra[2], 255);   // red
    EXPECT_EQ(frames[1].bgra[0], 255);   // blue pixel drawn over
    EXPECT_EQ(frames[1].bgra[4 + 2], 255); // transparent pixel keeps the red below
}

TEST(ImageDecoder, DamagedAndHostileFilesAreRefusedWithAReason)
{
    auto png = encode_png(sample_bgra(), 4, 2);
    png.resize(png.size() / 2);
    auto jpeg = encode_jpeg();
    jpeg.resize(40);
    auto bad_ico = ico(dib(true), 4);
    bad_ico[18] = std::byte(0x7f); // entry offset far outside the file
    struct Case {
        char const* name;
        std::vector<std::byte> bytes;
        char const* message;
    };
    Case const cases[] = {
        { "truncated png", png, "cannot decode PNG image" },
        { "truncated jpeg", jpeg, "cannot decode JPEG image" },
        { "huge bmp", bmp(100000), "100000x2 pixels is too large" },
        { "bmp of too many pixels", [] {
             auto b = bmp(16000);
             b[14 + 8] = std::byte(0x80), b[14 + 9] = std::byte(0x3e); // height 16000
             return b;
         }(), "16000x16000 pixels is too large" },
        { "ico outside", bad_ico, "an entry lies outside the file" },
        { "unknown", as_bytes("hello, not an image"), "unknown image format" },
        { "svg", as_bytes("<svg xmlns='http://www.w3.org/2000/svg'/>"), "drawn as icons" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = decode_image(c.bytes);
        ASSERT_FALSE(image.has_value());
        EXPECT_NE(image.error().display_text().find(c.message), std::string::npos) << image.error().display_text();
    }
}

}
}
