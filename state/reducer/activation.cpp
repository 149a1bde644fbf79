// Switching the repository a window shows. Only the active repository is
// loaded: the one losing the focus has its loads cancelled, the one gaining
// it reloads what may be out of date. A repository shown less than five
// seconds ago with its lists loaded gets only the primary refresh, so quick
// tab switching does not reload everything each time.

#include "state/reducer/activation.h"

#include "state/reducer/conflict_reload.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

#include <variant>

namespace state::reducer::activate {

namespace {

constexpr int64_t fresh_window_ns = 5'000'000'000;

int64_t nanoseconds_of(WallTime time)
{
    return time.seconds * 1'000'000'000 + static_cast<int64_t>(time.nanoseconds);
}

bool fetches_tags_on_activation(AppState const& state)
{
    return state.show_history_tags && state.tag_fetch_mode == GitLogTagFetchMode::OnRepositoryActivation;
}

// Fresh: every list the views need is loaded and the repository was shown at most five seconds ago
// (a clock that went backwards counts as stale).
bool is_fresh(AppState const& state, RepoState const& repo, WallTime now)
{
    bool lists_ready = repo.branches.is_ready() && repo.remotes.is_ready() && repo.remote_branches.is_ready() && repo.stashes.is_ready()
        && repo.sequencer_active.is_ready() && repo.merge_commit_message.is_ready();
    if (!lists_ready || (fetches_tags_on_activation(state) && !repo.tags.is_ready()) || !repo.last_activated)
        return false;
    int64_t elapsed = nanoseconds_of(now) - nanoseconds_of(*repo.last_activated);
    return elapsed >= 0 && elapsed <= fresh_window_ns;
}

void collapse_other_groups(AppState& state, RepoId repo_id)
{
    auto membership = state.tab_group_of_repo.find(repo_id);
    for (auto& group : state.tab_groups.groups)
        group.collapsed = membership == state.tab_group_of_repo.end() || group.id != membership->second;
}

std::optional<Effect> file_browser_load(AppState const& state, RepoState const& repo)
{
    auto const& entries = repo.file_browser.entries;
    if (state.sidebar_mode != SidebarMode::Files || !(entries.is_not_loaded() || entries.is_failed()))
        return std::nullopt;
    return Effect(effect::LoadFileBrowser { repo.id, repo.file_browser.source });
}

// A repository that is not open yet is opened; one that failed or is opening is left alone.
void activate_not_ready(RepoState& repo, WallTime now, std::optional<Effect> session_write, EffectList& effects)
{
    repo.last_activated = now;
    if (repo.open_state.is_not_loaded()) {
        repo.open_state = Loadable<Unit>::loading();
        ++repo.open_rev;
        effects.push_back(Effect(effect::OpenRepo { repo.id, repo.path }));
    }
    if (session_write)
        effects.push_back(std::move(*session_write));
}

// The optional lists the sidebar shows for this repository.
void append_sidebar_data(RepoState& repo, EffectList& effects)
{
    SidebarDataRequest const& wanted = repo.sidebar_data;
    if (wanted.worktrees && repo.worktrees.is_not_loaded()) {
        repo.set_worktrees(Loadable<std::vector<Worktree>>::loading());
        refresh::request(repo, load_bits::worktrees, Effect(effect::LoadWorktrees { repo.id }), effects);
    }
    if (wanted.submodules && repo.submodules.is_not_loaded()) {
        repo.set_submodules(Loadable<std::vector<Submodule>>::loading());
        refresh::request(repo, load_bits::submodules, Effect(effect::LoadSubmodules { repo.id }), effects);
    }
    if (wanted.stashes && repo.stashes.is_not_loaded()) {
        repo.set_stashes(Loadable<std::vector<StashEntry>>::loading());
        refresh::request(repo, load_bits::stashes, Effect(effect::LoadStashes { repo.id, 50 }), effects);
    }
}

// What the diff pane of a repository shown again reloads: the resolver's file, or the selected target's diff.
using DiffRestore = std::variant<std::monostate, util::ConflictTargetAnswer, util::SelectedDiffLoadPlan>;

DiffRestore plan_diff_restore(RepoState& repo)
{
    auto& diff = repo.diff;
    if (!repo.open_state.is_ready() || !diff.target) {
        diff.target_unsettled = false;
        return {};
    }
    util::ConflictTargetAnswer conflict = util::selected_conflict_target(repo, *diff.target);
    if (conflict.kind != util::ConflictTargetAnswer::Kind::None) {
        diff.target_unsettled = false;
        return conflict;
    }
    // A working-tree target may have lost its changes meanwhile: the next status confirms it.
    diff.target_unsettled = std::holds_alternative<DiffTarget::WorkingTree>(diff.target->value) && !diff.content_mode && !diff.editor_mode
        && !diff.inline_diff;
    return util::selected_diff_load_plan(repo, *diff.target);
}

void append_diff_restore(RepoState& repo, DiffRestore restore, EffectList& effects)
{
    if (auto const* conflict = std::get_if<util::ConflictTargetAnswer>(&restore)) {
        if (conflict->kind == util::ConflictTargetAnswer::Kind::ResolverCurrent)
            effects.push_back(util::start_current_conflict_target_reload(repo));
        else
            effects.push_back(util::start_conflict_target_reload_with_mode(repo, conflict->path, repo.conflict.load_mode));
    } else if (auto const* plan = std::get_if<util::SelectedDiffLoadPlan>(&restore)) {
        // The slots keep what they show until the answers arrive.
        effects.push_back(Effect(effect::LoadSelectedDiff { repo.id, plan->load_patch_diff, plan->load_file_text, plan->preview_text_side,
            plan->load_submodule_summary, plan->load_file_image }));
    }
}

void append_history_reloads(RepoState& repo, EffectList& effects)
{
    auto& history = repo.history;
    for (SelectedHistoryReload& reload : selected_history_reloads_for_activation(repo)) {
        if (auto* file = std::get_if<selected_history_reload::FileHistory>(&reload)) {
            history.file_history = Loadable<Shared<LogPage>>::loading();
            effects.push_back(Effect(effect::LoadFileHistory { repo.id, std::move(file->path), file_history_limit }));
        } else if (auto* blame = std::get_if<selected_history_reload::Blame>(&reload)) {
            history.blame = Loadable<Shared<std::vector<BlameLine>>>::loading();
            effects.push_back(Effect(effect::LoadBlame { repo.id, std::move(blame->path), std::move(blame->source) }));
        } else {
            history.commit_details = Loadable<Shared<CommitDetails>>::loading();
            ++history.details_rev;
            effects.push_back(Effect(effect::LoadCommitDetails { repo.id, std::get<selected_history_reload::CommitDetails>(reload).commit_id }));
        }
    }
}

void reactivate(AppState& state, RepoState& repo, WallTime now, EffectList& effects)
{
    if (!repo.open_state.is_ready()) {
        activate_not_ready(repo, now, std::nullopt, effects);
        return;
    }
    repo.last_activated = now;
    std::optional<Effect> file_browser = file_browser_load(state, repo);
    refresh::append_primary_refresh(repo, effects);
    append_sidebar_data(repo, effects);
    if (file_browser)
        effects.push_back(std::move(*file_browser));
}

void switch_to(AppState& state, RepoState& repo, WallTime now, bool skip_session_write, EffectList& effects)
{
    state.active_repo = repo.id;
    collapse_other_groups(state, repo.id);
    std::optional<Effect> session_write;
    if (!skip_session_write)
        session_write = Effect(effect::PersistSession { repo.id, "switching active repository" });

    DiffRestore diff_restore = plan_diff_restore(repo);
    repo.set_selected_commit(std::nullopt);
    repo.history.commit_details = {};
    ++repo.history.details_rev;
    repo.main_view_history.replace_current(repo.main_view_snapshot());

    if (!repo.open_state.is_ready()) {
        activate_not_ready(repo, now, std::move(session_write), effects);
        return;
    }
    bool fresh = is_fresh(state, repo, now);
    repo.last_activated = now;
    std::optional<Effect> file_browser = file_browser_load(state, repo);

    if (fresh) {
        refresh::append_primary_refresh(repo, effects);
        refresh::request(repo, load_bits::branches, Effect(effect::LoadBranches { repo.id }), effects);
    } else {
        refresh::append_full_refresh(repo, effects);
    }
    refresh::append_worktrees_request(repo, effects);
    refresh::append_worktree_dirty_request(repo, effects);
    if (!fresh && repo.tags.is_ready())
        refresh::request(repo, load_bits::tags, Effect(effect::LoadTags { repo.id }), effects);

    append_sidebar_data(repo, effects);
    if (file_browser)
        effects.push_back(std::move(*file_browser));
    refresh::append_auto_background_metadata_effects(repo, state.show_history_tags, state.tag_fetch_mode, effects);
    append_diff_restore(repo, std::move(diff_restore), effects);
    append_history_reloads(repo, effects);
    if (session_write)
        effects.push_back(std::move(*session_write));
}

}

SmallVector<SelectedHistoryReload, 3> selected_history_reloads_for_activation(RepoState const& repo)
{
    auto const& history = repo.history;
    SmallVector<SelectedHistoryReload, 3> reloads;
    if (history.file_history.is_not_loaded() && history.file_history_path)
        reloads.push_back(selected_history_reload::FileHistory { *history.file_history_path });
    if (history.blame.is_not_loaded() && history.blame_path && history.blame_source)
        reloads.push_back(selected_history_reload::Blame { *history.blame_path, *history.blame_source });
    if (history.commit_details.is_not_loaded() && history.selected_commit)
        reloads.push_back(selected_history_reload::CommitDetails { *history.selected_commit });
    return reloads;
}

void activate(AppState& state, RepoId repo_id, EffectList& effects, bool skip_session_write)
{
    effects.clear();
    if (!find_repo(state.repos, repo_id))
        return;
    WallTime now = WallTime::now();
    if (state.active_repo == repo_id) {
        reactivate(state, *find_repo(state.repos, repo_id), now, effects);
        return;
    }
    std::optional<RepoId> previous = state.active_repo;
    if (previous && *previous != repo_id)
        refresh::append_cancel_repo_loads_effect_for_repo(state.repos, previous, effects);
    switch_to(state, *find_repo(state.repos, repo_id), now, skip_session_write, effects);
}

void set_active_repo(EffectList& effects, AppState& state, RepoId repo_id)
{
    activate(state, repo_id, effects, false);
}

}
