// The results of local actions (checkouts, branches, staging, discards,
// stashes): the action is no longer in flight, its error or success is
// recorded, what a moved HEAD makes stale is dropped, and the repository
// loads again what the action may have changed.

#include "state/reducer/command_log.h"
#include "state/reducer/completions.h"
#include "state/reducer/conflict_reload.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

namespace state::reducer {

namespace {

bool moves_head(RepoActionKind action)
{
    switch (action) {
    case RepoActionKind::CheckoutBranch:
    case RepoActionKind::CheckoutRemoteBranch:
    case RepoActionKind::CheckoutCommit:
    case RepoActionKind::CherryPickCommit:
    case RepoActionKind::RevertCommit:
    case RepoActionKind::CreateBranchAndCheckout:
    case RepoActionKind::CheckoutBranchThenRebase:
    case RepoActionKind::CheckoutBranchThenResetHard:
    case RepoActionKind::CheckoutBranchThenFastForward:
        return true;
    default:
        return false;
    }
}

void append(EffectList& effects, EffectList more)
{
    for (auto& effect : more)
        effects.push_back(std::move(effect));
}

// The history views the pane shows that are no longer loaded: the file history, the blame and the selected commit's details.
void reload_history_views(RepoState& repo, EffectList& effects)
{
    auto& history = repo.history;
    if (history.file_history.is_not_loaded() && history.file_history_path) {
        history.file_history = Loadable<Shared<LogPage>>::loading();
        effects.push_back(Effect(effect::LoadFileHistory { repo.id, *history.file_history_path, 200 }));
    }
    if (history.blame.is_not_loaded() && history.blame_path && history.blame_source) {
        history.blame = Loadable<Shared<std::vector<BlameLine>>>::loading();
        effects.push_back(Effect(effect::LoadBlame { repo.id, *history.blame_path, *history.blame_source }));
    }
    if (history.commit_details.is_not_loaded() && history.selected_commit) {
        history.commit_details = Loadable<Shared<CommitDetails>>::loading();
        ++history.details_rev;
        effects.push_back(Effect(effect::LoadCommitDetails { repo.id, *history.selected_commit }));
    }
}

}

namespace completions {

size_t resolve_every_block(std::vector<foundation::conflict_session::ConflictRegion>& regions, ConflictRegionResolution const& resolution)
{
    bool picks_base = std::holds_alternative<foundation::conflict_session::resolution::PickBase>(resolution);
    size_t changed = 0;
    for (auto& region : regions) {
        if (picks_base && !region.base)
            continue;
        if (region.resolution == resolution)
            continue;
        region.resolution = resolution;
        ++changed;
    }
    return changed;
}

void report_blocked_push(EffectList& effects, std::vector<RepoState>& repos, RepoId repo_id, std::string summary,
    std::optional<ForcePushLease> lease, std::optional<foundation::Error> const& error)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->force_push_lease = std::move(lease);
    repo->error = summary;
    command_log::push_action_log(*repo, false, "Push after commit", std::move(summary), error);
    refresh::append_full_refresh(*repo, effects);
}

void set_blame_aside(HistoryState& history)
{
    if (history.blame.is_not_loaded())
        return;
    if (auto const* lines = history.blame.value(); lines && !history.blame_while_loading)
        history.blame_while_loading = *lines;
    history.blame = Loadable<Shared<std::vector<BlameLine>>>::not_loaded();
}

void repo_action_finished(EffectList& effects, AppState& state, RepoId repo_id, RepoActionKind action, foundation::Result<void> result)
{
    effects.clear();
    if (RepoState* repo = find_repo(state.repos, repo_id)) {
        repo->actions_in_flight = lowered_saturating(repo->actions_in_flight);
        ++repo->action_rev;
        if (result) {
            repo->error.reset();
            if (moves_head(action))
                repo->clear_head_dependent_cached_state();
            if (state.banner_error && state.banner_error->repo == repo_id)
                state.banner_error.reset();
        } else {
            repo->error = result.error().display_text();
            push_diagnostic(*repo, result.error().display_text());
        }
    }

    // A half-done action may have changed the repository too: what was loading is stale either way.
    refresh::append_cancel_repo_loads_effect_for_repo(state.repos, repo_id, effects);
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    refresh::append_primary_refresh(*repo, effects);
    if (state.active_repo != repo_id)
        return;

    refresh::request(*repo, load_bits::branches, Effect(effect::LoadBranches { repo_id }), effects);
    refresh::request(*repo, load_bits::remote_branches, Effect(effect::LoadRemoteBranches { repo_id }), effects);
    EffectList sidebar;
    loads::ensure_sidebar_data(sidebar, state.repos, repo_id, repo->sidebar_data);
    append(effects, std::move(sidebar));
    reload_history_views(*repo, effects);

    if (!repo->diff.target)
        return;
    DiffTarget target = *repo->diff.target;
    auto conflict = util::selected_conflict_target(*repo, target);
    if (conflict.kind != util::ConflictTargetAnswer::Kind::None)
        effects.push_back(util::start_conflict_target_reload_with_mode(*repo, conflict.path, repo->conflict.load_mode));
    else
        append(effects, util::diff_reload_effects(*repo, repo_id, std::move(target)));
}

}

}
