#pragma once

// Creating a repository for the window's "initialise" entry: git's init
// command in a chosen folder, run off the UI thread.

#include <expected>
#include <filesystem>
#include <string>

namespace ui::repo_open {

/// Runs `git -C folder init --quiet` with the configured git; the error is the text for the window's banner.
std::expected<void, std::string> init_repository(std::filesystem::path const& folder);

}
