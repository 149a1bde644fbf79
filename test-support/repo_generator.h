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

/// The fast-import stream for `spec` (what `generate_repository` feeds git).
std::string fast_import_stream(RepoGeneratorSpec const& spec);

}
