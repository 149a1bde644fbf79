#pragma once

// How a repository path stands in the persisted files: its text when it is
// UTF-8, else a prefixed hexadecimal form; and how paths are compared there,
// component by component, so "/a/b", "/a//b" and "/a/b/" are one path.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace state::paths {

inline constexpr std::string_view PATH_BYTES_PREFIX = "quillmere-path-bytes:";

/// The storage key of a path.
std::string storage_key(std::filesystem::path const& path);
/// The path a storage key stands for; a prefixed text that is not valid hexadecimal is taken literally.
std::filesystem::path path_from_storage_key(std::string_view key);

/// Orders paths by their components.
struct PathLess {
    bool operator()(std::filesystem::path const& a, std::filesystem::path const& b) const;
};
bool paths_equal(std::filesystem::path const& a, std::filesystem::path const& b);
/// Hashes a path by its components.
struct PathHash {
    size_t operator()(std::filesystem::path const& path) const;
};
struct PathEqual {
    bool operator()(std::filesystem::path const& a, std::filesystem::path const& b) const { return paths_equal(a, b); }
};

/// Whether the list holds a path equal to `path`.
bool contains_path(std::vector<std::filesystem::path> const& list, std::filesystem::path const& path);

/// The text without Unicode white space at either end.
std::string_view trim_unicode_whitespace(std::string_view text);

}
