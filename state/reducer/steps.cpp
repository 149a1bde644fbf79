#include "state/reducer/steps.h"

namespace state::reducer {

RepoState* find_repo(std::vector<RepoState>& repos, RepoId repo_id)
{
    for (auto& repo : repos) {
        if (repo.id == repo_id)
            return &repo;
    }
    return nullptr;
}

void raise_local_actions_in_flight(std::vector<RepoState>& repos, RepoId repo_id)
{
    if (RepoState* repo = find_repo(repos, repo_id)) {
        repo->actions_in_flight = raised_saturating(repo->actions_in_flight);
        ++repo->action_rev;
    }
}

void raise_worktree_ops_in_flight(std::vector<RepoState>& repos, RepoId repo_id)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->worktree_ops_in_flight = raised_saturating(repo->worktree_ops_in_flight);
}

void push_diagnostic(RepoState& repo, std::string text)
{
    push_bounded(repo.diagnostics, DiagnosticEntry { std::move(text), WallTime::now(), 1 });
}

void attach_head(std::vector<RepoState>& repos, RepoId repo_id)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->detached_head.reset();
}

void begin_head_changing_local_action(std::vector<RepoState>& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->actions_in_flight = raised_saturating(repo->actions_in_flight);
    // Dropping the recent messages raises their revision, so a load of them still under way is ignored.
    repo->clear_head_dependent_cached_state();
    ++repo->action_rev;
}

}
