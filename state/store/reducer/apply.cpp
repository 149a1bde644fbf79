#include "state/store/reducer/apply.h"

#include "state/reducer/tab_groups.h"
#include "state/store/send_diagnostics.h"

#include <fmt/format.h>

#include <limits>
#include <mutex>

namespace state::store::reducer {

namespace {

void raise_action_counters(AppState& state, RepoId repo_id)
{
    if (RepoState* repo = state.repo(repo_id)) {
        if (repo->actions_in_flight != std::numeric_limits<uint32_t>::max())
            ++repo->actions_in_flight;
        ++repo->action_rev;
    }
}

// A staging message raises the repository's action counters and becomes the effect of the same name, also for a
// repository that is not in the model (the job then reports through its own result).
template<typename Request, typename Action, auto paths>
void stage_inline(AppState& state, Msg& message, EffectList& effects)
{
    auto& request = *message.get_if<Request>();
    raise_action_counters(state, request.repo_id);
    effects.push_back(Effect(Action { request.repo_id, std::move(request.*paths) }));
}

void report_missing_service(std::string_view service, Msg const& message)
{
    // The store runs without that part of the reducer; the message changes nothing.
    write_stderr_line(fmt::format("state: no {} installed; {} left unapplied", service, msg_kind_name(message.kind())));
}

}

NavStep nav_step_for(Msg const& message)
{
    switch (message.kind()) {
    case MsgKind::SelectCommit:
    case MsgKind::CompareCommitRange:
    case MsgKind::CompareWithWorkingTree:
    case MsgKind::CompareWithMarked:
    case MsgKind::SelectDiff:
    case MsgKind::OpenInlineSubmoduleDiff:
    case MsgKind::SelectInlineSubmoduleDiff:
    case MsgKind::SelectConflictDiff:
    case MsgKind::SelectWorktreeUncommitted:
    case MsgKind::OpenFileContent:
    case MsgKind::OpenFileEditor:
    case MsgKind::ExitDiffEditMode:
    case MsgKind::OpenFileAtCommit:
    case MsgKind::BrowseRepositoryAtCommit:
    case MsgKind::ResetBrowseToLive:
        return NavStep::Record;
    case MsgKind::GlobalNavBack:
    case MsgKind::GlobalNavForward:
        return NavStep::Leave;
    case MsgKind::Internal:
        return message.internal()->kind() == InternalMsgKind::CommitRevealResolved ? NavStep::Record : NavStep::Refresh;
    default:
        return NavStep::Refresh;
    }
}

void reconcile_active_nav_history(AppState& state, bool record)
{
    if (!state.active_repo)
        return;
    RepoState* repo = state.repo(*state.active_repo);
    if (!repo)
        return;
    MainViewSnapshot snapshot = repo->main_view_snapshot();
    auto& history = repo->main_view_history;
    if (history.entries.empty()) {
        history.entries.push_back(std::move(snapshot));
        history.index = 0;
        return;
    }
    if (auto const* current = history.current(); current && *current == snapshot)
        return;
    if (record) {
        history.record(std::move(snapshot));
        return;
    }
    if (history.index + 1 == history.entries.size())
        history.replace_current(std::move(snapshot));
}

void finalize_reduced_state(AppState& state, NavStep step)
{
    for (auto& repo : state.repos) {
        auto& inline_diff = repo.diff.inline_diff;
        if (!inline_diff || !inline_diff->origin.is_worktree())
            continue;
        auto const& selection = repo.history.worktree_selection;
        if (selection && same_path(*selection, inline_diff->submodule_repo_path))
            continue;
        inline_diff.reset();
        ++repo.diff.inline_rev;
    }
    if (step != NavStep::Leave)
        reconcile_active_nav_history(state, step == NavStep::Record);
}

void fill_reorder_repo_tabs_inline(AppState& state, RepoId repo_id, std::optional<RepoId> insert_before, EffectList& effects)
{
    auto& repos = state.repos;
    if (repos.size() < 2)
        return;
    auto index_of = [&](RepoId id) -> std::optional<size_t> {
        for (size_t i = 0; i < repos.size(); ++i) {
            if (repos[i].id == id)
                return i;
        }
        return std::nullopt;
    };
    std::optional<size_t> from = index_of(repo_id);
    if (!from)
        return;
    // A tab dropped before a tab that is not open goes last.
    std::optional<size_t> before = insert_before ? index_of(*insert_before) : std::nullopt;
    bool moved = move_before(repos, *from, before);

    // A tab dropped into an expanded group joins it; between ungrouped tabs it keeps its group.
    size_t at = *index_of(repo_id);
    auto expanded_group_at = [&](size_t index) -> std::optional<TabGroupId> {
        auto membership = state.tab_group_of_repo.find(repos[index].id);
        if (membership == state.tab_group_of_repo.end())
            return std::nullopt;
        auto group = std::ranges::find(state.tab_groups.groups, membership->second, &tab_group::TabGroup::id);
        if (group == state.tab_groups.groups.end() || group->collapsed)
            return std::nullopt;
        return group->id;
    };
    std::optional<TabGroupId> previous = at > 0 ? expanded_group_at(at - 1) : std::nullopt;
    std::optional<TabGroupId> next = at + 1 < repos.size() ? expanded_group_at(at + 1) : std::nullopt;
    if (previous && (!next || next == previous))
        state.tab_group_of_repo[repo_id] = *previous;
    else if (!previous && next)
        state.tab_group_of_repo[repo_id] = *next;
    state::reducer::gather_scattered_groups(state);
    state::reducer::prune_empty_groups(state);

    if (moved)
        effects.push_back(Effect(effect::PersistSession { state.active_repo, "reordering repository tabs" }));
}

void reduce(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, StoreServices const& services, Msg message)
{
    NavStep step = nav_step_for(message);
    reconcile_active_nav_history(state, false);
    if (services.reduce_inner)
        services.reduce_inner(effects, repo_handles, next_repo_id, state, std::move(message));
    else
        report_missing_service("reducer", message);
    finalize_reduced_state(state, step);
}

EffectList apply_message(StateCell& cell, RepoHandles& repo_handles, uint64_t& next_repo_id, StoreServices const& services, Msg message)
{
    EffectList effects;
    std::unique_lock guard(cell.lock);
    AppState& state = cell.state.make_unique();

    switch (message.kind()) {
    case MsgKind::SetActiveRepo: {
        RepoId repo_id = message.get_if<message::SetActiveRepo>()->repo_id;
        reconcile_active_nav_history(state, false);
        if (services.activate)
            services.activate(state, repo_id, effects, false);
        else
            report_missing_service("repository activation", message);
        finalize_reduced_state(state, NavStep::Refresh);
        break;
    }
    case MsgKind::ReorderRepoTabs: {
        auto const& reorder = *message.get_if<message::ReorderRepoTabs>();
        fill_reorder_repo_tabs_inline(state, reorder.repo_id, reorder.insert_before, effects);
        break;
    }
    case MsgKind::RepoActivated: {
        RepoId repo_id = message.get_if<message::RepoActivated>()->repo_id;
        reduce(effects, repo_handles, next_repo_id, state, services,
            Msg(message::RepoExternallyChanged { repo_id, RepoExternalChange::everything() }));
        break;
    }
    case MsgKind::StagePath:
        stage_inline<message::StagePath, effect::StagePath, &message::StagePath::path>(state, message, effects);
        break;
    case MsgKind::StagePaths:
        stage_inline<message::StagePaths, effect::StagePaths, &message::StagePaths::paths>(state, message, effects);
        break;
    case MsgKind::UnstagePath:
        stage_inline<message::UnstagePath, effect::UnstagePath, &message::UnstagePath::path>(state, message, effects);
        break;
    case MsgKind::UnstagePaths:
        stage_inline<message::UnstagePaths, effect::UnstagePaths, &message::UnstagePaths::paths>(state, message, effects);
        break;
    case MsgKind::ConflictSetRegionChoice: {
        auto const& choice = *message.get_if<message::ConflictSetRegionChoice>();
        if (services.set_region_choice_inline)
            services.set_region_choice_inline(state.repos, choice.repo_id, choice.path, choice.region_index, choice.choice);
        else
            report_missing_service("conflict editor", message);
        break;
    }
    case MsgKind::ConflictResetResolutions: {
        auto const& reset = *message.get_if<message::ConflictResetResolutions>();
        if (services.reset_resolutions_inline)
            services.reset_resolutions_inline(state.repos, reset.repo_id, reset.path);
        else
            report_missing_service("conflict editor", message);
        break;
    }
    default:
        reduce(effects, repo_handles, next_repo_id, state, services, std::move(message));
        break;
    }
    return effects;
}

}
