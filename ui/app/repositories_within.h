#pragma once

// A folder handed to the program to open may be a repository or hold
// several side by side; this turns it into the repositories to open.

#include <filesystem>
#include <vector>

namespace ui::app {

/// The folder itself when it holds ".git" or no repository is directly
/// inside it; otherwise its child folders that hold ".git", sorted. Never empty.
std::vector<std::filesystem::path> repositories_within(std::filesystem::path const& folder);

}
