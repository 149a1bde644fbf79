#pragma once

// Replacing a persisted file in one step, and moving an unreadable one aside.

#include "foundation/error/error.h"

#include <filesystem>
#include <string_view>

namespace state::file {

/// Writes the bytes to a temporary file beside `path` and renames it over `path`.
foundation::Result<void> write_atomically(std::filesystem::path const& path, std::string_view bytes);

/// Renames the file to its name followed by ".unreadable-" and the Unix time in seconds; failures are ignored.
void move_aside(std::filesystem::path const& path);

}
