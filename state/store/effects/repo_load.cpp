#include "state/store/effects/repo_load.h"

#include "state/store/effects/repo_task.h"

namespace state::store::effects::repo_load {

using util::spawn_load;

namespace {

// The loads that call one cancellable list or status operation and answer `Message { repo_id, result }`.
template<typename Message, typename Call>
void schedule_plain(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, std::string_view task, RepoId repo_id, Call call)
{
    spawn_load(pool, handles, std::move(sender), task, repo_id, std::move(call),
        [repo_id](auto result) { return InternalMsg(Message { repo_id, std::move(result) }); });
}

}

void schedule_load_branches(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::BranchesLoaded>(pool, handles, std::move(sender), "load-branches", repo_id,
        [token](GitRepository& repo) { return repo.list_branches_cancellable(token); });
}

void schedule_load_remotes(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::RemotesLoaded>(pool, handles, std::move(sender), "load-remotes", repo_id,
        [token](GitRepository& repo) { return repo.list_remotes_cancellable(token); });
}

void schedule_load_remote_branches(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::RemoteBranchesLoaded>(pool, handles, std::move(sender), "load-remote-branches", repo_id,
        [token](GitRepository& repo) { return repo.list_remote_branches_cancellable(token); });
}

void schedule_load_head_branch(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::HeadBranchLoaded>(pool, handles, std::move(sender), "load-head-branch", repo_id,
        [token](GitRepository& repo) { return repo.current_branch_cancellable(token); });
}

void schedule_load_upstream_divergence(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    CancellationToken token)
{
    schedule_plain<internal::UpstreamDivergenceLoaded>(pool, handles, std::move(sender), "load-upstream-divergence", repo_id,
        [token](GitRepository& repo) { return repo.upstream_divergence_cancellable(token); });
}

void schedule_load_tags(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::TagsLoaded>(pool, handles, std::move(sender), "load-tags", repo_id,
        [token](GitRepository& repo) { return repo.list_tags_cancellable(token); });
}

void schedule_load_remote_tags(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::RemoteTagsLoaded>(pool, handles, std::move(sender), "load-remote-tags", repo_id,
        [token](GitRepository& repo) { return repo.list_remote_tags_cancellable(token); });
}

void schedule_load_ref_metadata(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::RefMetadataLoaded>(pool, handles, std::move(sender), "load-ref-metadata", repo_id,
        [token](GitRepository& repo) { return repo.list_ref_metadata_cancellable(token); });
}

void schedule_load_worktrees(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::WorktreesLoaded>(pool, handles, std::move(sender), "load-worktrees", repo_id,
        [token](GitRepository& repo) { return repo.list_worktrees_cancellable(token); });
}

void schedule_load_submodules(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::SubmodulesLoaded>(pool, handles, std::move(sender), "load-submodules", repo_id,
        [token](GitRepository& repo) { return repo.list_submodules_cancellable(token); });
}

void schedule_load_stashes(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, uint64_t limit,
    CancellationToken token)
{
    schedule_plain<internal::StashesLoaded>(pool, handles, std::move(sender), "load-stashes", repo_id, [token, limit](GitRepository& repo) {
        auto stashes = repo.stash_list_cancellable(token);
        if (stashes && stashes->size() > limit)
            stashes->resize(limit);
        return stashes;
    });
}

void schedule_load_reflog(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, uint64_t limit)
{
    schedule_plain<internal::ReflogLoaded>(pool, handles, std::move(sender), "load-reflog", repo_id,
        [limit](GitRepository& repo) { return repo.reflog_head(limit); });
}

void schedule_load_worktree_status(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    CancellationToken token)
{
    schedule_plain<internal::WorktreeStatusLoaded>(pool, handles, std::move(sender), "load-worktree-status", repo_id,
        [token](GitRepository& repo) { return repo.worktree_status_cancellable(token); });
}

void schedule_load_staged_status(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::StagedStatusLoaded>(pool, handles, std::move(sender), "load-staged-status", repo_id,
        [token](GitRepository& repo) { return repo.staged_status_cancellable(token); });
}

void schedule_load_status(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, CancellationToken token)
{
    schedule_plain<internal::StatusLoaded>(pool, handles, std::move(sender), "load-status", repo_id,
        [token](GitRepository& repo) { return repo.status_cancellable(token); });
}

void schedule_load_log(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, uint64_t seq, HistoryMode scope,
    std::optional<std::string> author, std::vector<std::string> solo, uint64_t limit, std::optional<LogCursor> cursor, CancellationToken token)
{
    auto answer = [repo_id, seq, scope, cursor](foundation::Result<LogPage> result) {
        return InternalMsg(internal::LogLoaded { repo_id, seq, scope, cursor, std::move(result) });
    };
    util::MissingHandleAnswer on_missing = [answer, repo_id](StoreWorkerSender const& to) {
        util::send_or_log(to, Msg(message::Internal { answer(std::unexpected(util::missing_handle_error(repo_id))) }));
    };
    util::spawn_repo_task(pool, handles, std::move(sender), "load-log", repo_id,
        [=, author = std::move(author), solo = std::move(solo)](StoreWorkerSender const& to, GitRepository& repo) {
            // Every chunk goes through the load sender, so a cancelled load's chunks are dropped like its page.
            foundation::LogChunkCallback forward = [&to, repo_id, seq](foundation::LogChunk chunk) {
                util::send_or_log(to, Msg(message::Internal { InternalMsg(internal::LogChunkLoaded { repo_id, seq, std::move(chunk.commits), chunk.scanned }) }));
            };
            std::optional<std::string_view> author_filter;
            if (author)
                author_filter = *author;
            foundation::Result<LogPage> page = solo.empty()
                ? repo.log_history_mode_page_streaming(scope, author_filter, limit, cursor, token, forward)
                : repo.log_solo_page_streaming(solo, HistoryMode::FirstParent, author_filter, limit, cursor, token, forward);
            util::send_or_log(to, Msg(message::Internal { answer(std::move(page)) }));
        },
        std::move(on_missing));
}

void schedule_load_file_browser(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, FileSource source)
{
    spawn_load(pool, handles, std::move(sender), "load-file-browser", repo_id,
        [source](GitRepository& repo) -> foundation::Result<std::vector<FileEntry>> {
            if (std::holds_alternative<FileSource::WorkingDirectory>(source.value))
                return repo.list_worktree_files();
            if (auto const* commit = std::get_if<FileSource::Commit>(&source.value))
                return repo.list_tree_files_at_commit(commit->commit_id);
            return std::unexpected(foundation::Error::backend("listing a branch's files is not implemented"));
        },
        [repo_id, source](foundation::Result<std::vector<FileEntry>> result) {
            return InternalMsg(internal::FileBrowserLoaded { repo_id, source, std::move(result) });
        });
}

void schedule_load_all_files(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, StoreWorkerSender sender, RepoId repo_id,
    std::optional<std::filesystem::path> workdir, AllFilesSource source)
{
    if (!workdir)
        return;
    // The listing can be long; its own repository object keeps it off the shared one.
    pool.spawn([backend = std::move(backend), sender = std::move(sender), repo_id, workdir = std::move(*workdir), source = std::move(source)] {
        auto list = [&]() -> foundation::Result<std::vector<FileEntry>> {
            if (auto const* worktree = std::get_if<all_files_source::Worktree>(&source.value)) {
                auto repo = TRY(backend->open(worktree->path));
                return repo->list_worktree_files();
            }
            auto repo = TRY(backend->open(workdir));
            if (auto const* commit = std::get_if<all_files_source::Commit>(&source.value))
                return repo->list_tree_files_at_commit(commit->commit_id);
            return repo->list_worktree_files();
        };
        util::send_or_log(sender, Msg(message::Internal { InternalMsg(internal::AllFilesLoaded { repo_id, source, list() }) }));
    });
}

}
