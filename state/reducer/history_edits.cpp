// Requests that prepare or start an edit of the history whose checks need
// only the message or the repository's setup slots.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

#include "foundation/util/text_utils.h"

namespace state::reducer::actions {

namespace {

void mark_rebase_setup_loading(OpenRepos& repos, RepoId repo_id, std::string const& base)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->interactive_rebase_setup = InteractiveRebaseSetup { base, Loadable<std::vector<InteractiveRebaseEntry>>::loading() };
}

}

void load_interactive_rebase_setup(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::string base)
{
    mark_rebase_setup_loading(repos, repo_id, base);
    effects.push_back(Effect(effect::LoadInteractiveRebaseSetup { repo_id, std::move(base) }));
}

void checkout_branch_then_load_interactive_rebase_setup(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::string branch, std::string base)
{
    mark_rebase_setup_loading(repos, repo_id, base);
    effects.push_back(Effect(effect::CheckoutBranchThenLoadInteractiveRebaseSetup { repo_id, std::move(branch), std::move(base) }));
}

void reword_commit(EffectList& effects, AppState& state, RepoId repo_id, CommitId commit_id, std::string message)
{
    if (foundation::text_utils::trim_ascii_whitespace(message).empty()) {
        state.push_notification(2, "Reword cancelled: the commit message must not be empty.");
        return;
    }
    raise_local_actions_in_flight(state.repos, repo_id);
    effects.push_back(Effect(effect::RewordCommit { repo_id, std::move(commit_id), std::move(message) }));
}

}
