#pragma once

#include <compare>
#include <filesystem>

namespace foundation::path_utils {

/// The path to open as the repository of a working tree. A folder named like
/// "project.git" with a ".git" entry inside opens through that entry, so it is
/// not mistaken for a bare repository.
std::filesystem::path git_dir_for_workdir(std::filesystem::path const& workdir);

/// The canonical path, or the path unchanged when it cannot be resolved.
std::filesystem::path canonicalize_or_original(std::filesystem::path path);

/// Whether two paths have the same components: doubled separators, a trailing
/// separator and "." components after the first make no difference.
bool same_components(std::filesystem::path const& a, std::filesystem::path const& b);

/// Orders paths component by component with the same components as `same_components`:
/// a root before any name, names as bytes, a path before the paths below it.
std::strong_ordering compare_components(std::filesystem::path const& a, std::filesystem::path const& b);

/// Paths here never carry a verbatim prefix; returned unchanged.
std::filesystem::path strip_windows_verbatim_prefix(std::filesystem::path path);

}
