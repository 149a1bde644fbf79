#include "git-backend/repo/backend_repo.h"

#include "git-backend/repo/branch_edits.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

using namespace foundation;

Result<void> BackendRepo::create_branch(std::string_view name, CommitId const& target)
{
    TRY(check_argument(name, "branch name"));
    TRY(check_argument(target.as_str(), "branch target"));
    std::string full = "refs/heads/" + std::string(name);
    git_oid point;
    {
        RepoView view = TRY(reopen_repo());
        if (TRY(branch_edits::has_ref(view, full)))
            return std::unexpected(branch_edits::already_exists(name));
        point = TRY(branch_edits::branch_point(view, target.as_str()));
        git_signature* who = nullptr;
        if (git_signature_default(&who, view) != 0) {
            git_error_clear();
            if (git_signature_now(&who, "unknown", "unknown") != 0)
                return std::unexpected(libgit::error("committer fallback: "));
        }
        std::string message = "branch: Created from " + std::string(target.as_str());
        git_reference* created = nullptr;
        int rc = git_reference_create(&created, view, full.c_str(), &point, 0, message.c_str());
        git_signature_free(who);
        if (rc == 0) {
            git_reference_free(created);
            return {};
        }
    }
    Error failure = libgit::error("create branch " + std::string(name) + ": ");
    RepoView again = TRY(reopen_repo());
    if (TRY(branch_edits::has_ref(again, full)))
        return std::unexpected(branch_edits::already_exists(name));
    return std::unexpected(failure);
}

Result<void> BackendRepo::delete_branch(std::string_view name)
{
    TRY(check_argument(name, "branch name"));
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "branch", "-d", "--" });
    command.arg(name);
    return util::run_git_simple(std::move(command), "git branch -d");
}

}
