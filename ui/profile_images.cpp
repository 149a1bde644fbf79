#include "ui/profile_images.h"

#include "state/profile/profile.h"
#include "toolkit/image/image_decoder.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ui::profile_images {

namespace {

std::string system_error_text(int code) { return std::system_category().message(code); }

// Samples the source (BGRA) at a fractional position, bilinearly, clamped to its edges.
void sample(toolkit::ImageFrame const& frame, double x, double y, uint8_t* out)
{
    x = std::clamp(x, 0.0, double(frame.width - 1));
    y = std::clamp(y, 0.0, double(frame.height - 1));
    int const x0 = int(x), y0 = int(y);
    int const x1 = std::min(x0 + 1, frame.width - 1), y1 = std::min(y0 + 1, frame.height - 1);
    double const fx = x - x0, fy = y - y0;
    auto at = [&](int px, int py, int c) { return double(frame.bgra[(size_t(py) * size_t(frame.width) + size_t(px)) * 4 + size_t(c)]); };
    for (int c = 0; c < 4; ++c) {
        double const top = at(x0, y0, c) * (1 - fx) + at(x1, y0, c) * fx;
        double const bottom = at(x0, y1, c) * (1 - fx) + at(x1, y1, c) * fx;
        out[c] = uint8_t(std::lround(top * (1 - fy) + bottom * fy));
    }
}

// Averages the source pixels under one output pixel when shrinking (so a photograph does not alias).
void average(toolkit::ImageFrame const& frame, double x0, double y0, double x1, double y1, uint8_t* out)
{
    int const left = std::clamp(int(std::floor(x0)), 0, frame.width - 1), right = std::clamp(int(std::ceil(x1)), left + 1, frame.width);
    int const top = std::clamp(int(std::floor(y0)), 0, frame.height - 1), bottom = std::clamp(int(std::ceil(y1)), top + 1, frame.height);
    std::array<uint64_t, 4> sum {};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int c = 0; c < 4; ++c)
                sum[size_t(c)] += frame.bgra[(size_t(y) * size_t(frame.width) + size_t(x)) * 4 + size_t(c)];
    uint64_t const n = uint64_t(right - left) * uint64_t(bottom - top);
    for (int c = 0; c < 4; ++c)
        out[c] = uint8_t((sum[size_t(c)] + n / 2) / n);
}

// The 128 by 128 centre of the image scaled to cover that square, as RGBA.
std::vector<uint8_t> square_rgba(toolkit::ImageFrame const& frame)
{
    double const scale = std::max(double(picture_side) / frame.width, double(picture_side) / frame.height);
    long const scaled_w = std::max<long>(picture_side, std::lround(frame.width * scale));
    long const scaled_h = std::max<long>(picture_side, std::lround(frame.height * scale));
    long const off_x = (scaled_w - picture_side) / 2, off_y = (scaled_h - picture_side) / 2;
    std::vector<uint8_t> rgba(size_t(picture_side) * picture_side * 4);
    for (int y = 0; y < picture_side; ++y)
        for (int x = 0; x < picture_side; ++x) {
            uint8_t bgra[4];
            double const sx = double(x + off_x), sy = double(y + off_y);
            if (scale < 1)
                average(frame, sx / scale, sy / scale, (sx + 1) / scale, (sy + 1) / scale, bgra);
            else
                sample(frame, (sx + 0.5) / scale - 0.5, (sy + 0.5) / scale - 0.5, bgra);
            uint8_t* p = &rgba[(size_t(y) * picture_side + size_t(x)) * 4];
            p[0] = bgra[2];
            p[1] = bgra[1];
            p[2] = bgra[0];
            p[3] = bgra[3];
        }
    return rgba;
}

}

std::expected<std::filesystem::path, std::string> avatars_dir()
{
    auto folder = state::profile::avatars_dir();
    if (!folder)
        return std::unexpected("no application data directory to store the image in");
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error)
        return std::unexpected("could not create the image folder: " + error.message());
    return *folder;
}

std::expected<void, std::string> encode_square_png(std::span<std::byte const> image, std::filesystem::path const& destination)
{
    auto decoded = toolkit::decode_image(image);
    if (!decoded)
        return std::unexpected("that file is not an image we can read: " + decoded.error().display_text());
    if ((*decoded)->frames.empty() || (*decoded)->width() <= 0 || (*decoded)->height() <= 0)
        return std::unexpected(std::string("that file is not an image we can read: it holds no picture"));
    auto const rgba = square_rgba((*decoded)->frames.front());

    std::FILE* file = std::fopen(destination.c_str(), "wb");
    if (!file)
        return std::unexpected("could not save the image: " + system_error_text(errno));
    std::vector<char> buffer(8 * 1024);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = picture_side;
    png.height = picture_side;
    png.format = PNG_FORMAT_RGBA;
    bool const written = png_image_write_to_stdio(&png, file, 0, rgba.data(), 0, nullptr) != 0;
    std::string const message = written ? std::string() : std::string(png.message);
    png_image_free(&png);
    bool const closed = std::fclose(file) == 0;
    if (!written)
        return std::unexpected("could not save the image: " + message);
    if (!closed)
        return std::unexpected("could not save the image: " + system_error_text(errno));
    return {};
}

std::expected<std::string, std::string> store_uploaded_image(std::filesystem::path const& picked)
{
    std::FILE* file = std::fopen(picked.c_str(), "rb");
    if (!file)
        return std::unexpected("could not open that file: " + system_error_text(errno));
    std::vector<std::byte> bytes(max_upload_bytes);
    size_t const read = std::fread(bytes.data(), 1, bytes.size(), file);
    bool const failed = std::ferror(file) != 0;
    int const read_errno = errno;
    std::fclose(file);
    if (failed)
        return std::unexpected("could not read that file: " + system_error_text(read_errno));
    bytes.resize(read);

    auto folder = avatars_dir();
    if (!folder)
        return std::unexpected(folder.error());
    auto const since_epoch = std::chrono::system_clock::now().time_since_epoch();
    long long const millis = std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
    std::string name = "upload-" + std::to_string(millis) + ".png";
    if (auto stored = encode_square_png(bytes, *folder / name); !stored)
        return std::unexpected(stored.error());
    return name;
}

}
