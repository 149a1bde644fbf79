#pragma once

// The generated repositories the backend benchmarks share, kept under the
// system temporary folder between runs: a long history shaped like a large
// public project's (85k commits, about a thousand refs, a few thousand
// files, one submodule entry, clocks that disagree now and then, no
// commit-graph), and a 100,000-file tree with a short history.

#include "test-support/repo_generator.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

test_support::GeneratedRepo const& history_repo();
test_support::GeneratedRepo const& wide_tree_repo();

/// The tracked files of a work tree, as `git ls-files` lists them.
std::vector<std::string> tracked_files(std::filesystem::path const& workdir);

/// Sets the modification time of the first `count` files to `seconds` past the epoch.
void set_mtimes(std::filesystem::path const& workdir, std::vector<std::string> const& files, size_t count, int64_t seconds);

/// Runs git with the arguments in `workdir`; false when it fails.
bool run_git(std::filesystem::path const& workdir, std::vector<std::string> args);

/// A copy of the history repository sharing its objects, with a commit-graph
/// of generation version 2 written.
std::filesystem::path const& history_repo_with_commit_graph();

/// Runs a program (looked up in PATH, output discarded), with one more
/// environment variable ("NAME=value") when given, and returns its peak
/// resident memory in MiB; negative when it could not run or failed.
double peak_memory_mib(std::vector<std::string> const& argv, std::optional<std::string> const& child_env = std::nullopt);

}
