#pragma once

// Which files changed between two points of history, with line counts.

#include "foundation/domain/commit.h"
#include "foundation/domain/diff.h"
#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <optional>
#include <string_view>
#include <vector>

namespace git_backend::repo::changes {

/// The tree of a revision; the error names `label`, the failed step and the revision.
foundation::Result<libgit::Tree> tree_of(git_repository* repo, std::string_view revision, std::string_view label);

/// The changed files from one tree (none: empty) to another, renames found, lines counted.
foundation::Result<std::vector<foundation::CommitFileChange>> tree_changes(git_repository* repo, git_tree* from, git_tree* to);

/// The changed files from a tree to the work tree (through the index, as `git diff <commit>` compares).
foundation::Result<std::vector<foundation::CommitFileChange>> worktree_changes(git_repository* repo, git_tree* from);

/// The records of `git diff --numstat -z`.
std::vector<foundation::DiffNumstat> parse_numstat(std::string_view output);

}
