#include "git-backend/repo/branch_edits.h"

namespace git_backend::repo::branch_edits {

foundation::Error git_branch_failure(std::string detail)
{
    foundation::GitFailure failure;
    failure.command = "git branch";
    failure.exit_code = 128;
    failure.detail = std::move(detail);
    return foundation::Error::git(std::move(failure));
}

foundation::Error already_exists(std::string_view name)
{
    return git_branch_failure("fatal: a branch named '" + std::string(name) + "' already exists");
}

foundation::Result<bool> has_ref(git_repository* repo, std::string const& full_name)
{
    git_reference* raw = nullptr;
    int rc = git_reference_lookup(&raw, repo, full_name.c_str());
    if (rc == GIT_ENOTFOUND) {
        git_error_clear();
        return false;
    }
    if (rc != 0)
        return std::unexpected(libgit::error("try_find_reference " + full_name + ": "));
    git_reference_free(raw);
    return true;
}

foundation::Result<git_oid> branch_point(git_repository* repo, std::string_view target)
{
    std::string text(target);
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, repo, text.c_str()) != 0) {
        git_error_clear();
        return std::unexpected(git_branch_failure("fatal: not a valid object name: '" + text + "'"));
    }
    libgit::Object object(raw);
    git_object* peeled = nullptr;
    int rc = git_object_peel(&peeled, raw, GIT_OBJECT_COMMIT);
    if (rc != 0) {
        git_object_t type = git_object_type(raw);
        if (type == GIT_OBJECT_TAG) {
            // An annotated tag of something else: report what it points at.
            git_object* inner = nullptr;
            if (git_object_peel(&inner, raw, GIT_OBJECT_ANY) == 0) {
                type = git_object_type(inner);
                git_object_free(inner);
            }
        }
        if (type != GIT_OBJECT_COMMIT && type != GIT_OBJECT_TAG) {
            git_error_clear();
            return std::unexpected(git_branch_failure("error: object " + libgit::oid_hex(*git_object_id(raw)) + " is a "
                + git_object_type2string(type) + ", not a commit\nfatal: not a valid branch point: '" + text + "'"));
        }
        return std::unexpected(libgit::error("branch target " + text + " to commit: "));
    }
    libgit::Object commit(peeled);
    return *git_object_id(peeled);
}

}
