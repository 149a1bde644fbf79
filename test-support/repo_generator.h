#pragma once

// Large repositories for benchmarks and slow suites, made in seconds with
// `git fast-import`. The same spec always gives the same commit ids: content,
// names, dates and identities come from a seeded generator and fixed values.

#include "test-support/temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace test_support {

struct RepoGeneratorSpec {
    /// Commits on main, merge commits included.
    uint32_t commits = 1000;
    /// Files in the first commit's tree, spread over two levels of folders.
    uint32_t files = 1000;
    /// Files changed by each later commit.
    uint32_t files_per_commit = 2;
    /// Every n-th commit merges a one-commit side branch (0: linear history).
    uint32_t merge_every = 0;
    /// Lines in each file.
    uint32_t lines_per_file = 8;
    uint64_t seed = 1;
    /// Every n-th commit on main is made on a clock behind its parent's, so
    /// it is older than its parent (0: every clock agrees).
    uint32_t clock_skew_every = 0;
    /// Every n-th commit on main gets a lightweight tag (0: no tags).
    uint32_t tag_every = 0;
    /// The first commit records a submodule ("vendor/lib", with .gitmodules)
    /// whose repository is not there, as in a clone without its submodules.
    bool submodule = false;
    /// Check out the work tree (off: a repository with an empty index and no files).
    bool checkout = true;
    bool bare = false;
};

/// A generated repository in its own temporary folder.
struct GeneratedRepo {
    std::unique_ptr<TempDir> dir;
    std::filesystem::path path;
    std::string head;
    uint32_t commits = 0;
};

/// Builds the repository described by `spec`; throws when git fails.
GeneratedRepo generate_repository(RepoGeneratorSpec const& spec);

/// The repository for `spec` kept under the system temporary folder between
/// runs (named after `name` and the spec), made only when it is missing;
/// its `dir` is empty, so nothing removes it.
GeneratedRepo cached_repository(std::string const& name, RepoGeneratorSpec const& spec);

/// The fast-import stream for `spec` (what `generate_repository` feeds git).
std::string fast_import_stream(RepoGeneratorSpec const& spec);

}
