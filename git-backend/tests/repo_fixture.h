#pragma once

// Shared helpers of the backend tests: opening a test repository through the
// backend and reading git's own answers for comparison.

#include "git-backend/repo/handle.h"
#include "test-support/test_repo.h"

#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace git_backend::test_util {

/// Opens the repository of a test repository as the backend does.
std::unique_ptr<repo::SharedRepo> open_shared(std::filesystem::path const& path);

/// Splits text at a separator, dropping empty pieces.
std::vector<std::string> split(std::string const& text, char separator);

/// A repository with random history: branches, merges, renames, deletions,
/// spaces and leading dashes in names, binary and CRLF files.
void generate_history(test_support::TestRepo& repo, unsigned seed, int commits);

/// Random uncommitted changes: staged and unstaged edits, deletions, renames,
/// untracked files in new folders.
void generate_worktree_changes(test_support::TestRepo& repo, unsigned seed);

/// Sets (or, with none, removes) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> const& value);
    ~ScopedEnv();
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

/// Points git's global configuration (GIT_CONFIG_GLOBAL) at a private copy of the
/// tests' baseline configuration for the scope.
class PrivateGlobalConfig {
public:
    PrivateGlobalConfig();
    std::filesystem::path const& file() const { return m_file; }

private:
    test_support::TempDir m_dir;
    std::filesystem::path m_file;
    std::optional<ScopedEnv> m_env;
};

}
