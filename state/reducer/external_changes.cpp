// Changes that do not come from the application's own commands: the file
// monitor's notices refresh only what the change can have touched, an
// explicit reload drops everything loaded and loads it again.

#include "state/reducer/conflict_reload.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

namespace state::reducer::watcher {

namespace {

using foundation::DiffArea;

bool shows_working_tree(RepoState const& repo)
{
    return std::holds_alternative<foundation::file_source::WorkingDirectory>(repo.file_browser.source.value);
}

// Whether what the selected target compares can have changed; commits never change.
bool target_touched(DiffTarget const& target, RepoExternalChange const& change)
{
    if (auto const* file = std::get_if<DiffTarget::WorkingTree>(&target.value)) {
        if (file->area == DiffArea::Staged)
            return change.index || change.git_state;
        return change.worktree || change.index || change.git_state;
    }
    if (auto const* range = std::get_if<DiffTarget::CommitRange>(&target.value); range && !range->to_commit_id)
        return change.worktree || change.index || change.git_state;
    return false;
}

void reload_selected_diff(RepoState& repo, RepoExternalChange const& change, EffectList& effects)
{
    if (!repo.diff.target || !target_touched(*repo.diff.target, change))
        return;
    auto& history = repo.history;
    if (change.git_state && !history.blame.is_not_loaded()) {
        // HEAD moved: the blame is loaded again, and the last one stays shown meanwhile.
        if (auto const* lines = history.blame.value(); lines && !history.blame_while_loading)
            history.blame_while_loading = *lines;
        history.blame = {};
    }
    util::ConflictTargetAnswer conflict = util::selected_conflict_target(repo, *repo.diff.target);
    switch (conflict.kind) {
    case util::ConflictTargetAnswer::Kind::ConflictedPath:
        effects.push_back(util::start_conflict_target_reload_with_mode(repo, conflict.path, repo.conflict.load_mode));
        return;
    case util::ConflictTargetAnswer::Kind::ResolverCurrent:
        effects.push_back(util::start_current_conflict_target_reload(repo));
        return;
    case util::ConflictTargetAnswer::Kind::None:
        for (auto& effect : util::diff_reload_effects(repo, repo.id, *repo.diff.target))
            effects.push_back(std::move(effect));
        return;
    }
}

// A comparison of a commit with the working tree follows the working tree.
void reload_working_tree_comparison(RepoState& repo, EffectList& effects)
{
    auto& history = repo.history;
    if (!history.range_selection || history.range_selection->to)
        return;
    if (history.range_files_loading) {
        history.range_files_reload = true;
        return;
    }
    ++history.range_files_request;
    history.range_files_loading = true;
    history.range_files_reload = false;
    effects.push_back(Effect(effect::LoadRangeFiles { repo.id, history.range_selection->from, std::nullopt, history.range_files_request }));
}

}

void repo_externally_changed(EffectList& effects, AppState& state, RepoId repo_id, RepoExternalChange change)
{
    effects.clear();
    bool browser_visible = state.sidebar_mode == SidebarMode::Files && state.active_repo == repo_id;
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    bool working_tree_touched = change.worktree || change.index || change.git_state;

    std::optional<Effect> file_browser;
    if (working_tree_touched && shows_working_tree(*repo)) {
        if (!browser_visible)
            repo->file_browser.stale = true;
        else if (repo->loads.request(load_bits::file_browser))
            file_browser = Effect(effect::LoadFileBrowser { repo_id, FileSource { foundation::file_source::WorkingDirectory {} } });
    }

    if (change.git_state) {
        repo->set_recent_commit_messages({});
        refresh::append_primary_refresh(*repo, effects);
        refresh::request(*repo, load_bits::branches, Effect(effect::LoadBranches { repo_id }), effects);
        refresh::request(*repo, load_bits::remote_branches, Effect(effect::LoadRemoteBranches { repo_id }), effects);
        if (repo->open_state.is_ready())
            refresh::append_worktree_dirty_request(*repo, effects);
    } else if (change.index) {
        refresh::append_requested_status_refresh_effects(*repo, effects);
    } else if (change.worktree) {
        refresh::request(*repo, load_bits::worktree_status, Effect(effect::LoadWorktreeStatus { repo_id }), effects);
    }
    if (file_browser)
        effects.push_back(std::move(*file_browser));
    if (change.tags) {
        repo->set_tags({});
        refresh::request(*repo, load_bits::tags, Effect(effect::LoadTags { repo_id }), effects);
    }
    if (change.remotes)
        refresh::request(*repo, load_bits::remotes, Effect(effect::LoadRemotes { repo_id }), effects);
    reload_selected_diff(*repo, change, effects);
    if (working_tree_touched)
        reload_working_tree_comparison(*repo, effects);
}

void reload_repo(EffectList& effects, AppState& state, RepoId repo_id)
{
    effects.clear();
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    refresh::drop_loaded_data(*repo);
    repo->force_push_lease.reset();
    repo->set_recent_commit_messages({});
    repo->comparison_mark.reset();

    // Loads already running are not cancelled: each kind is loaded once more after it finishes.
    refresh::append_full_refresh(*repo, effects);
    refresh::append_auto_background_metadata_effects(*repo, state.show_history_tags, state.tag_fetch_mode, effects);
    if (repo->open_state.is_ready())
        refresh::append_worktree_dirty_request(*repo, effects);
}

}
