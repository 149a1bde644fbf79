// The scan of a repository's worktrees for uncommitted changes: one scan at
// a time, the previous one shown while the next runs, and a scan error never
// erasing a good earlier scan.

#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

namespace state::reducer::worktrees {

void load_worktree_dirty(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    if (repo && repo->open_state.is_ready())
        refresh::append_worktree_dirty_request(*repo, effects);
}

void worktree_dirty_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<WorktreeDirtySummary>> result)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (result)
        repo->set_worktree_dirty(Loadable<std::vector<WorktreeDirtySummary>>::ready(std::move(*result)));
    else if (!repo->worktree_dirty.is_ready())
        repo->set_worktree_dirty(result.error().is_cancelled() ? Loadable<std::vector<WorktreeDirtySummary>>::not_loaded()
                                                               : Loadable<std::vector<WorktreeDirtySummary>>::failed(result.error().display_text()));

    // A worktree that the scan no longer lists cannot stay selected.
    auto const* scanned = repo->worktree_dirty.value();
    auto const& selected = repo->history.worktree_selection;
    if (selected && scanned && *scanned
        && std::ranges::none_of(**scanned, [&](WorktreeDirtySummary const& summary) { return same_path(summary.path, *selected); }))
        repo->set_worktree_selection(std::nullopt);

    // A scan asked for meanwhile runs with the selection of now.
    if (repo->loads.finish(load_bits::worktree_dirty))
        effects.push_back(refresh::worktree_dirty_effect(*repo));
}

}
