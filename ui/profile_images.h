#pragma once

// Profile pictures: any image the decoder reads, stored as a 128 by 128 RGBA
// PNG in the pictures folder beside the profiles file. These do file and
// image work: callers run them on the blocking pool, never on the UI thread.
// Failures are texts meant for the user.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace ui::profile_images {

inline constexpr int picture_side = 128;
inline constexpr size_t max_upload_bytes = 24 * 1024 * 1024;

/// The pictures folder, created when missing.
std::expected<std::filesystem::path, std::string> avatars_dir();

/// Decodes `image`, scales it to cover 128 by 128 and keeps the centre, and writes it as PNG to `destination`.
std::expected<void, std::string> encode_square_png(std::span<std::byte const> image, std::filesystem::path const& destination);

/// Stores the picked picture as "upload-{milliseconds}.png" in the pictures folder; returns that name.
std::expected<std::string, std::string> store_uploaded_image(std::filesystem::path const& picked);

}
