// Commits and amends: one `git commit` with the message as an argument,
// optionally under another identity or without hooks; the outcome forms
// report the branch and HEAD before and after.

#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/backend_repo_internal.h"

#include "foundation/services/push.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

using namespace foundation;

namespace {

enum class Hooks { Run, Skip };

struct CommitRequest {
    std::string_view message;
    std::optional<GitIdentityOverride> const* identity = nullptr;
    Hooks hooks = Hooks::Run;
    bool amend = false;
};

Result<void> run_commit(BackendRepo& repo, CommitRequest const& request)
{
    auto command = commands::git_cmd(repo);
    if (request.identity && request.identity->has_value()) {
        auto const& identity = **request.identity;
        command.set_env("GIT_AUTHOR_NAME", identity.name);
        command.set_env("GIT_AUTHOR_EMAIL", identity.email);
        command.set_env("GIT_COMMITTER_NAME", identity.name);
        command.set_env("GIT_COMMITTER_EMAIL", identity.email);
    }
    command.arg("commit");
    std::string label = "git commit";
    if (request.amend) {
        command.arg("--amend");
        label += " --amend";
    } else {
        // A merge whose result equals HEAD's tree must still be recorded.
        RepoView view = TRY(repo.reopen_repo());
        if (history::progress(view) == history::Progress::Merge) {
            command.arg("--allow-empty");
            label += " --allow-empty";
        }
    }
    if (request.hooks == Hooks::Skip) {
        command.arg("--no-verify");
        label += " --no-verify";
    }
    command.arg("-m");
    command.arg(request.message);
    return util::run_git_simple(std::move(command), label);
}

Result<CommitOperationOutcome> commit_with_outcome(BackendRepo& repo, CommitRequest const& request)
{
    CommitOperationOutcome outcome;
    outcome.local_branch = TRY(checked_out_branch(repo));
    outcome.pre_head = TRY(commands::head_for_outcome(repo));
    TRY(run_commit(repo, request));
    outcome.post_head = TRY(commands::head_for_outcome(repo));
    return outcome;
}

}

Result<void> BackendRepo::commit(std::string_view message)
{
    return run_commit(*this, { message, nullptr, Hooks::Run, false });
}

Result<CommitOperationOutcome> BackendRepo::commit_with_outcome(std::string_view message)
{
    return repo::commit_with_outcome(*this, { message, nullptr, Hooks::Run, false });
}

Result<void> BackendRepo::commit_amend(std::string_view message)
{
    return run_commit(*this, { message, nullptr, Hooks::Run, true });
}

Result<CommitOperationOutcome> BackendRepo::commit_amend_with_outcome(std::string_view message)
{
    return repo::commit_with_outcome(*this, { message, nullptr, Hooks::Run, true });
}

Result<CommitOperationOutcome> BackendRepo::commit_with_outcome_and_identity(std::string_view message, std::optional<GitIdentityOverride> const& identity)
{
    return repo::commit_with_outcome(*this, { message, &identity, Hooks::Run, false });
}

Result<CommitOperationOutcome> BackendRepo::commit_amend_with_outcome_and_identity(std::string_view message, std::optional<GitIdentityOverride> const& identity)
{
    return repo::commit_with_outcome(*this, { message, &identity, Hooks::Run, true });
}

Result<CommitOperationOutcome> BackendRepo::commit_no_verify_with_outcome(std::string_view message, bool amend, std::optional<GitIdentityOverride> const& identity)
{
    return repo::commit_with_outcome(*this, { message, &identity, Hooks::Skip, amend });
}

}
