#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer {

void commit(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::string message, bool push_after_commit,
    std::optional<GitIdentityOverride> identity, CommitKind kind)
{
    if (RepoState* repo = find_repo(repos, repo_id)) {
        repo->actions_in_flight = raised_saturating(repo->actions_in_flight);
        repo->commits_in_flight = raised_saturating(repo->commits_in_flight);
        // A commit moves HEAD, so a lease taken for the old HEAD no longer holds.
        repo->force_push_lease.reset();
        ++repo->action_rev;
        // Kept so that the commit can be run again once the user answers a credentials prompt.
        repo->pending_commit_retry = PendingCommitRetry { message, kind == CommitKind::Amend, push_after_commit, identity };
    }
    if (kind == CommitKind::Amend)
        effects.push_back(Effect(effect::CommitAmend { repo_id, std::move(message), std::move(identity), std::nullopt }));
    else
        effects.push_back(Effect(effect::Commit { repo_id, std::move(message), std::move(identity), std::nullopt }));
}

}
