#pragma once

// The tracked git commands that settle one conflicted path without the
// built-in resolver: take one side, take the base, accept the deletion, or
// run the user's merge tool, whose job stays open until the tool exits.

#include "state/store/store_context.h"

#include <filesystem>

namespace state::store::effects::repo_commands {

void schedule_checkout_conflict_side(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, ConflictSide side);
void schedule_checkout_conflict_base(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path);
void schedule_accept_conflict_deletion(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path);
/// A tool that did not complete the merge fails the command with its name only; its output is not shown.
void schedule_launch_mergetool(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path);

}
