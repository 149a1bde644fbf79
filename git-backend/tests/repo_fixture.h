#pragma once

// Shared helpers of the backend tests: opening a test repository through the
// backend and reading git's own answers for comparison.

#include "git-backend/repo/handle.h"
#include "test-support/test_repo.h"

#include <memory>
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

}
