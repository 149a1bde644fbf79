#pragma once

// Whole-file reads and writes with the system error kept for messages.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace foundation::file_io {

std::expected<std::string, std::error_code> read_whole_file(std::filesystem::path const& path);
/// Creates or truncates the file and writes every byte.
std::expected<void, std::error_code> write_whole_file(std::filesystem::path const& path, std::string_view bytes);

}
