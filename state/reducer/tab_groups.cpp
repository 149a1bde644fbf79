// Named, coloured groups of repository tabs. Memberships map a repository to
// its group; the tabs of a group always stand together, and a group that no
// tab belongs to is removed. Only reordering writes the session.

#include "state/reducer/tab_groups.h"

#include "state/reducer/handlers.h"

#include <algorithm>

namespace state::reducer {

namespace {

tab_group::TabGroup* find_group(std::vector<tab_group::TabGroup>& groups, TabGroupId group_id)
{
    auto it = std::ranges::find(groups, group_id, &tab_group::TabGroup::id);
    return it == groups.end() ? nullptr : &*it;
}

TabGroupId append_group(AppState& state, std::string name, TabGroupColor color)
{
    TabGroupId id { state.tab_groups.next_id++ };
    state.tab_groups.groups.push_back(tab_group::TabGroup { id, std::move(name), color, false });
    return id;
}

std::vector<RepoId> tab_order(AppState const& state)
{
    std::vector<RepoId> order;
    for (auto const& repo : state.repos)
        order.push_back(repo.id);
    return order;
}

}

void prune_empty_groups(AppState& state)
{
    std::erase_if(state.tab_groups.groups, [&](auto const& group) {
        return std::ranges::none_of(state.tab_group_of_repo, [&](auto const& membership) { return membership.second == group.id; });
    });
}

// Each group's tabs move up to the group's first tab, keeping their order; other tabs keep theirs.
void gather_scattered_groups(AppState& state)
{
    auto group_of = [&](RepoState const& repo) -> std::optional<TabGroupId> {
        auto it = state.tab_group_of_repo.find(repo.id);
        return it == state.tab_group_of_repo.end() ? std::nullopt : std::optional(it->second);
    };
    std::vector<RepoState> gathered;
    gathered.reserve(state.repos.size());
    std::vector<bool> placed(state.repos.size(), false);
    for (size_t i = 0; i < state.repos.size(); ++i) {
        if (placed[i])
            continue;
        std::optional<TabGroupId> group = group_of(state.repos[i]);
        for (size_t j = i; j < state.repos.size(); ++j) {
            if (!placed[j] && (j == i || (group && group_of(state.repos[j]) == group))) {
                placed[j] = true;
                gathered.push_back(std::move(state.repos[j]));
            }
        }
    }
    state.repos = std::move(gathered);
}

namespace tab_groups {

void create_tab_group(EffectList&, AppState& state, RepoId repo_id, std::string name, TabGroupColor color)
{
    state.tab_group_of_repo[repo_id] = append_group(state, std::move(name), color);
    prune_empty_groups(state);
}

void create_tab_group_with_members(EffectList&, AppState& state, std::vector<RepoId> repo_ids, std::string name, TabGroupColor color)
{
    std::erase_if(repo_ids, [&](RepoId id) { return !state.repo(id); });
    if (repo_ids.empty())
        return;
    TabGroupId group = append_group(state, std::move(name), color);
    for (RepoId id : repo_ids)
        state.tab_group_of_repo[id] = group;
    gather_scattered_groups(state);
    prune_empty_groups(state);
}

void add_tab_to_group(EffectList&, AppState& state, RepoId repo_id, TabGroupId group_id)
{
    if (!find_group(state.tab_groups.groups, group_id))
        return;
    state.tab_group_of_repo[repo_id] = group_id;
    gather_scattered_groups(state);
    prune_empty_groups(state);
}

void remove_tab_from_group(EffectList&, AppState& state, RepoId repo_id)
{
    state.tab_group_of_repo.erase(repo_id);
    gather_scattered_groups(state);
    prune_empty_groups(state);
}

void rename_tab_group(EffectList&, std::vector<tab_group::TabGroup>& groups, TabGroupId group_id, std::string name)
{
    if (auto* group = find_group(groups, group_id))
        group->name = std::move(name);
}

void ungroup_tab_group(EffectList&, AppState& state, TabGroupId group_id)
{
    std::erase_if(state.tab_group_of_repo, [&](auto const& membership) { return membership.second == group_id; });
    std::erase_if(state.tab_groups.groups, [&](auto const& group) { return group.id == group_id; });
}

}

void reorder_tab_group(EffectList& effects, AppState& state, TabGroupId group_id, std::optional<RepoId> insert_before)
{
    auto is_member = [&](RepoId id) {
        auto it = state.tab_group_of_repo.find(id);
        return it != state.tab_group_of_repo.end() && it->second == group_id;
    };
    bool has_open_member = std::ranges::any_of(state.repos, [&](auto const& repo) { return is_member(repo.id); });
    if (!has_open_member || (insert_before && is_member(*insert_before)))
        return;
    if (insert_before && !state.repo(*insert_before))
        return;
    std::vector<RepoId> before = tab_order(state);
    std::vector<RepoState> members;
    std::vector<RepoState> others;
    for (auto& repo : state.repos)
        (is_member(repo.id) ? members : others).push_back(std::move(repo));
    auto at = insert_before ? std::ranges::find(others, *insert_before, &RepoState::id) : others.end();
    others.insert(at, std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
    state.repos = std::move(others);
    if (tab_order(state) != before)
        effects.push_back(Effect(effect::PersistSession { state.active_repo, "reordering a tab group" }));
}

}
