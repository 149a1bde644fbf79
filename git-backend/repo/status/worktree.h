#pragma once

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/status/lane_types.h"

namespace git_backend::repo::status::worktree {

/// Fills `lane` with the index-against-work-tree changes and the untracked
/// files; returns whether a conflicted entry was met. `hashed`, when given,
/// receives how many tracked files had to be read and hashed.
foundation::Result<bool> collect(git_repository* repo, Lane& lane, bool may_have_gitlinks, size_t* hashed = nullptr);

}
