// Closing repository tabs. A closed repository's loads are cancelled (its
// epoch is raised, so results still under way are dropped when they
// arrive), it enters the recent list unless it never opened, its repository
// objects are released, and the focus moves to a neighbouring tab.

#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"
#include "state/reducer/tab_groups.h"
#include "state/store/effects/worktree_dirty.h"

#include <set>

namespace state::reducer::close {

namespace {

// The per-repository part of closing; the repository stays in the list.
void retire(RepoHandles& handles, AppState& state, RepoId repo_id, EffectList& effects)
{
    if (state.banner_error && state.banner_error->repo == repo_id)
        state.banner_error.reset();
    refresh::append_cancel_repo_loads_effect_for_repo(state.repos, repo_id, effects);
    RepoState const& repo = *find_repo(state.repos, repo_id);
    // A drop or clone destination that never opened does not enter the recent list.
    if (!repo.open_deferred)
        effects.push_back(Effect(effect::PersistRecentRepo { repo_id, repo.path, "updating recent repositories" }));
    handles.erase(repo_id);
    store::effects::repo_load::worktrees::forget_repo(repo_id);
}

void leave_groups(AppState& state, RepoId repo_id)
{
    state.tab_group_of_repo.erase(repo_id);
    prune_empty_groups(state);
}

}

void close_repo(EffectList& effects, RepoHandles& handles, AppState& state, RepoId repo_id)
{
    effects.clear();
    auto found = std::ranges::find(state.repos, repo_id, &RepoState::id);
    if (found == state.repos.end()) {
        if (state.banner_error && state.banner_error->repo == repo_id)
            state.banner_error.reset();
        effects.push_back(Effect(effect::PersistSession { state.active_repo, "closing a repository" }));
        return;
    }
    size_t index = static_cast<size_t>(found - state.repos.begin());
    bool was_active = state.active_repo == repo_id;
    retire(handles, state, repo_id, effects);
    state.repos.erase(state.repos.begin() + static_cast<ptrdiff_t>(index));
    leave_groups(state, repo_id);

    if (was_active) {
        state.active_repo.reset();
        if (!state.repos.empty()) {
            RepoId successor = state.repos[index > 0 ? index - 1 : 0].id;
            EffectList activation;
            activate::activate(state, successor, activation, true);
            for (auto& effect : activation)
                effects.push_back(std::move(effect));
        }
    }
    effects.push_back(Effect(effect::PersistSession { state.active_repo, "closing a repository" }));
}

void close_repos(EffectList& effects, RepoHandles& handles, AppState& state, std::vector<RepoId> repo_ids, std::optional<RepoId> activate_after)
{
    effects.clear();
    std::set<RepoId> closing;
    for (RepoId id : repo_ids) {
        if (find_repo(state.repos, id))
            closing.insert(id);
    }
    if (closing.empty())
        return;

    std::vector<RepoId> order;
    for (auto const& repo : state.repos)
        order.push_back(repo.id);
    std::optional<RepoId> active = state.active_repo;

    for (RepoId id : order) {
        if (closing.contains(id))
            retire(handles, state, id, effects);
    }
    std::erase_if(state.repos, [&](RepoState const& repo) { return closing.contains(repo.id); });
    for (RepoId id : closing)
        leave_groups(state, id);

    std::optional<RepoId> chosen;
    if (!state.repos.empty()) {
        auto still_open = [&](RepoId id) { return find_repo(state.repos, id) != nullptr; };
        if (activate_after && still_open(*activate_after)) {
            chosen = *activate_after;
        } else if (active && closing.contains(*active)) {
            // The nearest tab before the closed active one, else the nearest after it.
            size_t position = static_cast<size_t>(std::ranges::find(order, *active) - order.begin());
            for (size_t i = position; i-- > 0 && !chosen;) {
                if (still_open(order[i]))
                    chosen = order[i];
            }
            for (size_t i = position + 1; i < order.size() && !chosen; ++i) {
                if (still_open(order[i]))
                    chosen = order[i];
            }
        } else if (active && still_open(*active)) {
            chosen = *active;
        }
        if (!chosen)
            chosen = state.repos.front().id;
    }

    if (!chosen) {
        state.active_repo.reset();
    } else if (chosen != state.active_repo) {
        EffectList activation;
        activate::activate(state, *chosen, activation, true);
        for (auto& effect : activation)
            effects.push_back(std::move(effect));
    }
    effects.push_back(Effect(effect::PersistSession { state.active_repo, "closing repositories" }));
}

}
