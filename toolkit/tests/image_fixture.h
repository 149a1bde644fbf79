#pragma once

// Writes small PNG files for the image suites.

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace toolkit::testing {

/// A `width`×`height` PNG of one grey in `dir`; returns its path.
inline std::string write_png(test_support::TempDir const& dir, char const* name, int width, int height, uint8_t grey = 200)
{
    std::vector<uint8_t> const bgra(size_t(width) * size_t(height) * 4, grey);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = unsigned(width);
    image.height = unsigned(height);
    image.format = PNG_FORMAT_BGRA;
    std::string const path = (dir.path() / name).string();
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bgra.data(), 0, nullptr));
    return path;
}

}
