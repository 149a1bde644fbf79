#include "state/store/effects/open_repo.h"

#include "state/store/repo_load_trace.h"

namespace state::store::effects::open_repo {

void schedule_open_repo(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, foundation::CancellationToken cancel)
{
    // The repository has no handle yet: nothing is looked up on this thread.
    pool.spawn([backend = std::move(backend), sender = std::move(sender), repo_id, path = std::move(path), cancel = std::move(cancel)]() mutable {
        auto cancelled = [&] { return cancel.is_cancelled() || sender.cancelled(); };
        if (cancelled()) {
            repo_load_trace::record("skip_open_repo_cancelled_before_start repo_id={} path={}", repo_id.debug_text(), path.string());
            return;
        }
        repo_load_trace::record("start_open_repo repo_id={} path={}", repo_id.debug_text(), path.string());
        foundation::Result<std::shared_ptr<GitRepository>> opened = backend->open_cancellable(path, cancel);
        if (cancelled()) {
            repo_load_trace::record("drop_open_repo_after_cancel repo_id={} path={} outcome={}", repo_id.debug_text(), path.string(),
                opened ? "ok" : "err");
            return;
        }
        InternalMsg answer = [&] {
            if (!opened) {
                repo_load_trace::record("finish_open_repo_err repo_id={} path={} error={}", repo_id.debug_text(), path.string(),
                    opened.error().display_text());
                return InternalMsg(internal::RepoOpenedErr { repo_id, RepoSpec { path }, std::move(opened).error() });
            }
            repo_load_trace::record("finish_open_repo_ok repo_id={} path={}", repo_id.debug_text(), path.string());
            return InternalMsg(internal::RepoOpenedOk { repo_id, RepoSpec { path }, std::move(*opened) });
        }();
        util::send_or_log(sender, Msg(message::Internal { std::move(answer) }));
    });
}

}
