#pragma once

// The read-only loads of an open repository: its lists, its status and its
// history. Each queues one job that calls one operation of the repository's
// shared object and answers with the load's own message; a repository
// without an open object is answered with "no repository handle for repo N".

#include "state/store/store_context.h"

namespace state::store::effects::repo_load {

using foundation::CancellationToken;

void schedule_load_branches(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_remotes(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_remote_branches(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_head_branch(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_upstream_divergence(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    CancellationToken token);
void schedule_load_tags(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_remote_tags(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_ref_metadata(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_worktrees(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_submodules(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
/// The stash list cut to its first `limit` entries.
void schedule_load_stashes(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, uint64_t limit,
    CancellationToken token);
/// The HEAD reflog's newest `limit` entries; the read itself cannot be stopped.
void schedule_load_reflog(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, uint64_t limit);
void schedule_load_worktree_status(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    CancellationToken token);
void schedule_load_staged_status(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);
void schedule_load_status(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token);

/// One page of history, streamed in chunks while it is walked; solo refs walk first-parent history from those refs.
void schedule_load_log(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, uint64_t seq, HistoryMode scope,
    std::optional<std::string> author, std::vector<std::string> solo, uint64_t limit, std::optional<LogCursor> cursor, CancellationToken token);

/// Every file of the work tree, a commit or a linked worktree, for the file finder, through a repository of its own;
/// nothing when the model no longer has the repository (`workdir` absent).
void schedule_load_all_files(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, StoreWorkerSender sender, RepoId repo_id,
    std::optional<std::filesystem::path> workdir, AllFilesSource source);

/// The files of the work tree or of a commit.
void schedule_load_file_browser(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, FileSource source);

}
