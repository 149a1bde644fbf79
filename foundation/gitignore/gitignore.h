#pragma once

// The lines the add-to-gitignore prompt offers for the selected paths, in its
// three scopes: each selected file, their common folder, their common extension.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::gitignore {

enum class GitignoreScope : uint8_t {
    File,
    Folder,
    Extension,
};
std::string_view debug_name(GitignoreScope scope);

/// The ready-made lines of each scope for one selection.
struct GitignoreSuggestions {
    std::vector<std::string> path_lines;
    std::optional<std::string> folder_line;
    std::optional<std::string> extension_line;

    /// The lines the scope would append.
    std::vector<std::string> lines_for(GitignoreScope scope) const;

    std::string debug_text() const;
    friend bool operator==(GitignoreSuggestions const&, GitignoreSuggestions const&) = default;
};

/// The line matching exactly this repository-relative path in the scope; absent
/// for paths that leave the repository or hold a line break or non-UTF-8 name.
std::optional<std::string> pattern_for(std::filesystem::path const& path, GitignoreScope scope);

/// The line every path yields for the scope; absent when one yields none, two
/// differ, or the list is empty.
std::optional<std::string> shared_pattern(std::span<std::filesystem::path const> paths, GitignoreScope scope);

/// The suggestions for a selection; absent when a path has no `File` line.
std::optional<GitignoreSuggestions> suggestions_for(std::span<std::filesystem::path const> paths);

}
