// Back and forward through the main view's history: each entry is a
// snapshot of the selected commit, worktree, compared range and diff, and
// moving to it restores them in that order.

#include "state/reducer/commit_selection.h"
#include "state/reducer/diff_pane.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

namespace state::reducer::nav {

namespace {

void restore_commit(AppState& state, RepoId repo_id, std::optional<CommitId> const& commit, EffectList& effects)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!commit) {
        repo->set_selected_commit(std::nullopt);
        repo->history.commit_details = {};
        ++repo->history.details_rev;
        return;
    }
    size_t before = effects.size();
    selection::select_commit_multi(effects, state, repo_id, *commit, CommitSelectMode::Single, std::nullopt, std::nullopt);
    repo = find_repo(state.repos, repo_id);
    if (effects.size() != before)
        return;
    // The commit was selected already: its details are asked again unless they are shown.
    auto const* details = repo->history.commit_details.value();
    if (details && *details && (*details)->id == *commit)
        return;
    repo->history.commit_details = {};
    ++repo->history.details_rev;
    effects.push_back(Effect(effect::LoadCommitDetails { repo_id, *commit }));
}

void restore_worktree_selection(RepoState& repo, std::optional<Path> const& wanted, EffectList& effects)
{
    auto const& current = repo.history.worktree_selection;
    if (!wanted) {
        if (current)
            repo.set_worktree_selection(std::nullopt);
        return;
    }
    if (current && same_path(*current, *wanted))
        return;
    repo.set_worktree_selection(*wanted);
    repo.history.commit_details = {};
    ++repo.history.details_rev;
    if (repo.open_state.is_ready())
        refresh::append_worktree_dirty_request(repo, effects);
}

void restore_range(OpenRepos& repos, RepoState& repo, std::optional<RangeSelection> const& wanted, EffectList& effects)
{
    if (!wanted) {
        if (repo.history.range_selection)
            repo.clear_range_comparison();
        return;
    }
    if (repo.history.range_selection == wanted)
        return;
    selection::compare_range(effects, repos, repo.id, wanted->from, wanted->to, wanted->from_label, wanted->to_label, ClearMultiSelection::Yes);
}

void restore_diff(OpenRepos& repos, RepoId repo_id, MainViewSnapshot const& snapshot, EffectList& effects)
{
    if (!snapshot.diff_target) {
        diff_pane::leave_modes_and_blank(*find_repo(repos, repo_id), std::nullopt);
        return;
    }
    if (snapshot.content_mode)
        diff_pane::seek_view_history(repos, repo_id, *snapshot.diff_target);
    auto mode = snapshot.editor_mode ? diff_pane::DiffDisplayMode::Editor
        : snapshot.content_mode      ? diff_pane::DiffDisplayMode::Content
                                     : diff_pane::DiffDisplayMode::Diff;
    diff_pane::show_target(repos, repo_id, *snapshot.diff_target, mode, effects);
}

}

void global(EffectList& effects, AppState& state, RepoId repo_id, NavDirection direction)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo || !repo->main_view_history.step(direction == NavDirection::Forward ? 1 : -1))
        return;
    MainViewSnapshot const* current = repo->main_view_history.current();
    if (!current)
        return;
    MainViewSnapshot snapshot = *current;
    restore_commit(state, repo_id, snapshot.selected_commit, effects);
    repo = find_repo(state.repos, repo_id);
    restore_worktree_selection(*repo, snapshot.worktree_selection, effects);
    restore_range(state.repos, *repo, snapshot.range_selection, effects);
    restore_diff(state.repos, repo_id, snapshot, effects);
}

}
