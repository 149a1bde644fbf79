#pragma once

// The generated repositories the backend benchmarks share, kept under the
// system temporary folder between runs: a long history shaped like a large
// public project's (85k commits, about a thousand refs, a few thousand
// files, one submodule entry, clocks that disagree now and then, no
// commit-graph), and a 100,000-file tree with a short history.

#include "test-support/repo_generator.h"

#include <filesystem>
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

}
