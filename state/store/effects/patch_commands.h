#pragma once

// The commands that change the index or the work tree from text the user
// built or chose: hunks and lines staged, unstaged or discarded, a file saved
// from the editor (and staged), commits exported to patch files, patch files
// applied, and patterns appended to the ignore file.

#include "state/store/store_context.h"

#include <filesystem>
#include <string>
#include <vector>

namespace state::store::effects::repo_commands {

/// The path made safe to join to the work tree: "." and empty parts dropped, ".." taken back,
/// refused when absolute or when it climbs out, or when nothing is left.
foundation::Result<std::filesystem::path> normalize_worktree_relative_path(std::filesystem::path const& path);

void schedule_stage_hunk(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string patch);
void schedule_unstage_hunk(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string patch);
void schedule_apply_worktree_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string patch, bool reverse);
void schedule_save_worktree_file(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::string contents, bool stage);
void schedule_export_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId commit_id,
    std::filesystem::path dest);
void schedule_export_range_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId from,
    std::optional<CommitId> to, std::filesystem::path dest);
void schedule_apply_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path patch);
void schedule_append_gitignore_patterns(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::vector<std::string> patterns);

}
