#include "git-backend/backend_git.h"

#include "foundation/util/path_utils.h"
#include "git-backend/repo/backend_repo.h"

namespace git_backend {

namespace {

bool cancelled(foundation::CancellationToken const* token)
{
    return token && token->is_cancelled();
}

}

foundation::Result<std::shared_ptr<foundation::GitRepository>> BackendGit::open(std::filesystem::path const& workdir)
{
    return open_repository(workdir, nullptr);
}

foundation::Result<std::shared_ptr<foundation::GitRepository>> BackendGit::open_cancellable(std::filesystem::path const& workdir,
    foundation::CancellationToken const& token)
{
    return open_repository(workdir, &token);
}

foundation::Result<std::shared_ptr<foundation::GitRepository>> BackendGit::open_repository(std::filesystem::path const& workdir,
    foundation::CancellationToken const* token)
{
    using foundation::Error;
    if (cancelled(token))
        return std::unexpected(Error::cancelled());
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::canonical(workdir, ec);
    if (ec)
        return std::unexpected(Error::io_from(ec));
    canonical = foundation::path_utils::strip_windows_verbatim_prefix(canonical);
    if (cancelled(token))
        return std::unexpected(Error::cancelled());
    auto opened = repo::open_worktree_repo(canonical);
    if (!opened) {
        switch (opened.error().kind) {
        case repo::OpenFailure::Kind::NotARepository:
            return std::unexpected(Error::not_a_repository());
        case repo::OpenFailure::Kind::Io:
            return std::unexpected(Error::io_from_errno(opened.error().os_error));
        case repo::OpenFailure::Kind::Library:
            return std::unexpected(Error::backend("open repository: " + opened.error().message));
        }
    }
    if (cancelled(token))
        return std::unexpected(Error::cancelled());
    return std::make_shared<repo::BackendRepo>(std::move(*opened), foundation::RepoSpec { canonical });
}

}
