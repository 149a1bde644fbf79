#include "git-backend/repo/head.h"

namespace git_backend::repo::history {

foundation::Result<std::optional<git_oid>> head_id_or_none(git_repository* repo)
{
    git_reference* raw = nullptr;
    int rc = git_repository_head(&raw, repo);
    if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND)
        return std::optional<git_oid> {};
    if (rc != 0)
        return std::unexpected(libgit::error("head: "));
    libgit::Reference head(raw);
    git_object* peeled = nullptr;
    if (git_reference_peel(&peeled, head.get(), GIT_OBJECT_COMMIT) != 0)
        return std::unexpected(libgit::error("head peel: "));
    libgit::Object commit(peeled);
    return std::optional<git_oid>(*git_object_id(commit.get()));
}

}
