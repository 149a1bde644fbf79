#pragma once

// Which linked worktrees of a repository have changes. The scan opens each
// linked worktree as a repository of its own; those objects stay in a
// process-wide cache of at most 16 between scans.

#include "state/store/store_context.h"

namespace state::store::effects::repo_load::worktrees {

void schedule_load_worktree_dirty(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, RepoHandles const& handles, StoreWorkerSender sender,
    RepoId repo_id, std::filesystem::path workdir, std::optional<std::filesystem::path> files_for, foundation::CancellationToken token);

/// Drops the cached worktree objects of a repository that was closed.
void forget_repo(RepoId repo_id);

/// How many worktree objects the cache holds for the repository.
size_t cached_count(RepoId repo_id);

}
