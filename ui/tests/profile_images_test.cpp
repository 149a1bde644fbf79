#include "ui/profile_images.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <functional>
#include <regex>

namespace {

using namespace ui::profile_images;

struct Rgb {
    uint8_t r, g, b;
};

// Writes a PNG whose pixel colours `colour_at` gives.
std::filesystem::path write_png(std::filesystem::path const& path, int width, int height, std::function<Rgb(int, int)> const& colour_at)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto c = colour_at(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
    return path;
}

struct Read {
    png_uint_32 width = 0, height = 0, format = 0;
    std::vector<uint8_t> rgba;
    Rgb at(int x, int y) const
    {
        uint8_t const* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
        return { p[0], p[1], p[2] };
    }
};

Read read_png(std::filesystem::path const& path)
{
    Read out;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    out.width = image.width, out.height = image.height, out.format = image.format;
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr));
    return out;
}

std::vector<std::byte> bytes_of(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    auto const* p = reinterpret_cast<std::byte const*>(s.data());
    return { p, p + s.size() };
}

bool green(Rgb c) { return c.r < 10 && c.g > 245 && c.b < 10; }

TEST(ProfileImages, TheCentreOfAnImageFillsTheSquare)
{
    test_support::TempDir dir;
    struct Case {
        int width, height;
        int green_from, green_to; // source columns that land in the square
    };
    // Enlarged: 100 by 50 becomes 256 by 128 and shows columns 64 to 191, i.e. source 25 to 74.
    // Shrunk: 400 by 300 becomes 171 by 128 and shows source columns 49 to 349.
    for (Case c : { Case { 100, 50, 25, 75 }, Case { 400, 300, 50, 350 } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto source = write_png(dir.path() / "in.png", c.width, c.height,
            [&](int x, int) { return x < c.green_from || x >= c.green_to ? Rgb { 255, 0, 0 } : Rgb { 0, 255, 0 }; });
        auto const out = dir.path() / "out.png";
        ASSERT_TRUE(encode_square_png(bytes_of(source), out).has_value());
        auto const picture = read_png(out);
        EXPECT_EQ(picture.width, 128u);
        EXPECT_EQ(picture.height, 128u);
        EXPECT_EQ(picture.format, png_uint_32(PNG_FORMAT_RGBA));
        for (int x = 2; x < 126; ++x)
            EXPECT_TRUE(green(picture.at(x, 64))) << "column " << x;
        if (c.width == 100) { // the square ends right at the red bands: its edge pixels blend into them
            EXPECT_FALSE(green(picture.at(0, 64)));
            EXPECT_FALSE(green(picture.at(127, 64)));
        }
    }
}

TEST(ProfileImages, WhatIsNoImageIsRefusedAndNothingWritten)
{
    test_support::TempDir dir;
    auto full = write_png(dir.path() / "full.png", 20, 20, [](int, int) { return Rgb { 1, 2, 3 }; });
    auto png = bytes_of(full);
    std::string const text = "just some words";
    std::vector<std::vector<std::byte>> inputs { { reinterpret_cast<std::byte const*>(text.data()), reinterpret_cast<std::byte const*>(text.data()) + text.size() },
        {}, { png.begin(), png.begin() + long(png.size() / 2) } };
    for (auto const& input : inputs) {
        auto const out = dir.path() / "out.png";
        auto stored = encode_square_png(input, out);
        ASSERT_FALSE(stored.has_value());
        EXPECT_TRUE(stored.error().starts_with("that file is not an image we can read: ")) << stored.error();
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(ProfileImages, AnUploadIsStoredUnderATimeName)
{
    test_support::TempDir dir;
    setenv("QUILLMERE_PROFILES_FILE", (dir.path() / "profiles" / "profiles.json").c_str(), 1);
    unsetenv("QUILLMERE_DISABLE_PROFILES_PERSIST");
    auto picked = write_png(dir.path() / "me.png", 300, 200, [](int x, int y) { return Rgb { uint8_t(x), uint8_t(y), 0 }; });
    auto name = store_uploaded_image(picked);
    ASSERT_TRUE(name.has_value()) << name.error();
    EXPECT_TRUE(std::regex_match(*name, std::regex("upload-[0-9]{13}\\.png"))) << *name;
    EXPECT_EQ(read_png(dir.path() / "profiles" / "avatars" / *name).width, 128u);

    auto missing = store_uploaded_image(dir.path() / "gone.png");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "could not open that file: No such file or directory");

    // The folder cannot be made below a file.
    std::ofstream(dir.path() / "plain") << "x";
    setenv("QUILLMERE_PROFILES_FILE", (dir.path() / "plain" / "profiles.json").c_str(), 1);
    auto blocked = store_uploaded_image(picked);
    ASSERT_FALSE(blocked.has_value());
    EXPECT_TRUE(blocked.error().starts_with("could not create the image folder: ")) << blocked.error();
    unsetenv("QUILLMERE_PROFILES_FILE");
}

}
