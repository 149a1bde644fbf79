#pragma once

// The tracked git commands that add a linked worktree or remove one. Forcing
// a removal is a request of its own: a refused removal is never forced here.

#include "state/store/store_context.h"

#include <filesystem>
#include <optional>
#include <string>

namespace state::store::effects::repo_commands {

/// Adds a worktree at `path`, checking out `reference` there when given.
void schedule_add_worktree(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::optional<std::string> reference);
void schedule_remove_worktree(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path);
void schedule_force_remove_worktree(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path);

}
