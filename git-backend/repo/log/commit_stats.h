#pragma once

// The changed files of a commit with line counts: a tree diff with rename
// tracking, and line counts from the histogram matcher when the change is
// small enough to count at once.

#include "foundation/domain/commit.h"
#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <vector>

namespace git_backend::repo::log::commit_stats {

/// The changes from `older` (the empty tree when null) to `newer`, in the diff's order.
foundation::Result<std::vector<foundation::CommitFileChange>> tree_changes(git_repository* repo, git_tree* older, git_tree* newer);

/// Added and deleted lines between two texts; nothing for binary or huge sides.
std::optional<std::pair<uint32_t, uint32_t>> line_counts(std::string_view older, std::string_view newer);

}
