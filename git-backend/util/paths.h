#pragma once

// Commands that take lists of work-tree paths. Paths always follow "--" and
// run with GIT_LITERAL_PATHSPECS=1, so git takes each one literally, and long
// lists are cut into batches that fit a command line.

#include "foundation/error/error.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::util {

inline constexpr size_t max_paths_per_command = 1024;
inline constexpr size_t max_path_bytes_per_command = 28000;

/// Runs `git -C workdir <args> -- <paths>` in batches; stops at the first failing batch.
foundation::Result<void> run_git_simple_with_paths(std::filesystem::path const& workdir, std::string_view label,
    std::vector<std::string> const& args, std::vector<std::filesystem::path> const& paths);

/// The batches `run_git_simple_with_paths` runs, in order.
std::vector<std::vector<std::filesystem::path>> path_batches(std::vector<std::filesystem::path> const& paths);

/// A path made of exactly the bytes git printed, with no decoding.
foundation::Result<std::filesystem::path> path_buf_from_git_bytes(std::string_view bytes);

}
