#pragma once

// Whole-file reads and writes with the system error kept for messages.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace foundation::file_io {

std::expected<std::string, std::error_code> read_whole_file(std::filesystem::path const& path);
/// Reads a file that must be a regular file of at most `max_bytes`: it is opened
/// without blocking (a FIFO cannot stall the reader) and anything else, a device
/// behind a link included, is refused with `invalid_argument`; a larger file with
/// `file_too_large`.
std::expected<std::string, std::error_code> read_regular_file(std::filesystem::path const& path, size_t max_bytes);
/// Replaces the file's content in one step: the bytes go to a new file beside
/// it, which takes the old file's permission bits and is renamed over it, so a
/// failed write leaves the old content whole. A symbolic link is followed and
/// its target replaced.
std::expected<void, std::error_code> replace_file(std::filesystem::path const& path, std::string_view bytes);
/// Creates or truncates the file and writes every byte.
std::expected<void, std::error_code> write_whole_file(std::filesystem::path const& path, std::string_view bytes);

}
