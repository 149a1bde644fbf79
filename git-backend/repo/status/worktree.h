#pragma once

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/status/lane_types.h"
#include "git-backend/repo/status/tracked_scan.h"

#include <optional>
#include <vector>

namespace git_backend::repo::status::worktree {

/// What a work-tree comparison found out beside its entries.
struct Report {
    /// How many tracked files had to be read and hashed.
    size_t hashed = 0;
    /// Files clean by content whose stat data the index should take on;
    /// none when libgit2 compared (the refresh then finds them itself).
    std::optional<std::vector<tracked::Refreshable>> refreshable;
};

/// Fills `lane` with the index-against-work-tree changes, the submodules'
/// work-tree changes and the untracked files; returns whether a conflicted
/// entry was met.
foundation::Result<bool> collect(git_repository* repo, Lane& lane, bool may_have_gitlinks, Report* report = nullptr);

}
