#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

namespace git_backend::repo {

using namespace foundation;

status::StatusContext BackendRepo::status_context()
{
    return { m_shared, m_spec.workdir, m_status_caches };
}

Result<RepoStatus> status_cancellable_impl(BackendRepo& repo, CancellationToken const& token)
{
    return status::status_cancellable_impl(repo.status_context(), token);
}

bool index_has_conflicts(BackendRepo const& repo)
{
    return status::index_has_conflicts(repo.shared());
}

Result<RepoStatus> BackendRepo::status()
{
    return status_cancellable_impl(*this, CancellationToken());
}

Result<RepoStatus> BackendRepo::status_cancellable(Token const& token)
{
    return status_cancellable_impl(*this, token);
}

Result<std::vector<FileStatus>> BackendRepo::worktree_status()
{
    return status::worktree_status_cancellable_impl(status_context(), CancellationToken());
}

Result<std::vector<FileStatus>> BackendRepo::worktree_status_cancellable(Token const& token)
{
    return status::worktree_status_cancellable_impl(status_context(), token);
}

Result<std::vector<FileStatus>> BackendRepo::staged_status()
{
    return status::staged_status_cancellable_impl(status_context(), CancellationToken());
}

Result<std::vector<FileStatus>> BackendRepo::staged_status_cancellable(Token const& token)
{
    return status::staged_status_cancellable_impl(status_context(), token);
}

}

#include "git-backend/repo/staging.h"

namespace git_backend::repo {

Result<void> BackendRepo::stage(Paths paths)
{
    return staging::stage(workdir(), paths);
}

Result<void> BackendRepo::unstage(Paths paths)
{
    return staging::unstage(status_context(), commit_graph_disabled(), paths);
}

Result<void> BackendRepo::discard_worktree_changes(Paths paths)
{
    return staging::discard_worktree_changes(status_context(), paths);
}

}
