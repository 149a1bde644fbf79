// Bringing back a window's saved repositories: every tab is restored with
// its stored view settings, but only the active one is opened; the others
// open when they are first shown. Also the tab groups a session or a
// grouping brings along, and the per-repository fetch-prune setting, which
// is written straight into the session file.

#include "state/reducer/handlers.h"
#include "state/reducer/repo_open.h"
#include "state/reducer/steps.h"
#include "state/reducer/tab_groups.h"
#include "state/session/dirs.h"
#include "state/session/history_mode.h"
#include "state/session/load.h"

namespace state::reducer::session_restore {

void restore_session(EffectList& effects, RepoHandles& handles, uint64_t& next_repo_id, AppState& state, std::vector<Path> open_repos,
    std::optional<Path> active_repo, std::optional<RestoredTabGroups> tab_groups)
{
    effects.clear();
    WallTime now = WallTime::now();
    handles.clear();
    state.repos.clear();
    state.active_repo.reset();
    state.tab_groups.groups.clear();
    state.tab_groups.next_id = 0;
    state.tab_group_of_repo.clear();

    state::repos::RepoSessionPreferences preferences = state::repos::load_repo_session_preferences();
    HistoryMode default_mode = open::default_history_mode(preferences);
    std::optional<Path> wanted_active;
    if (active_repo)
        wanted_active = open::normalize_repo_path(*active_repo);

    std::optional<RepoId> matched_active;
    std::vector<std::pair<Path, HistoryMode>> write_back;
    for (Path const& path : open_repos) {
        Path workdir = open::normalize_repo_path(path);
        // Two entries that name one folder are one tab, at the place of the first.
        if (std::ranges::any_of(state.repos, [&](RepoState const& repo) { return same_path(repo.path, workdir); }))
            continue;
        RepoId repo_id { next_repo_id++ };
        if (!matched_active && wanted_active && same_path(workdir, *wanted_active))
            matched_active = repo_id;
        auto stored = open::StoredRepoPreferences::read(preferences, workdir, default_mode);
        RepoState repo = RepoState::new_opening(repo_id, workdir);
        stored.apply(repo);
        repo.open_state = Loadable<Unit>::not_loaded();
        ++repo.open_rev;
        if (stored.history_mode_write_back)
            write_back.emplace_back(workdir, stored.history_mode);
        state.repos.push_back(std::move(repo));
    }

    if (tab_groups)
        restore_tab_groups(state, *tab_groups);
    else
        restore_tab_groups(state, RestoredTabGroups { std::move(preferences.tab_groups), std::move(preferences.repo_tab_group) });

    std::optional<RepoId> active = matched_active;
    if (!active && !state.repos.empty())
        active = state.repos.back().id;
    if (active) {
        state.active_repo = active;
        RepoState& repo = *find_repo(state.repos, *active);
        repo.last_activated = now;
        open::append_open_repo_effect_if_not_loaded(repo, effects);
    }
    if (!write_back.empty())
        effects.push_back(Effect(effect::PersistRepoHistoryModesBatch { active, std::move(write_back), "updating history mode" }));
    effects.push_back(Effect(effect::PersistSession { active, "restoring repository session" }));
}

void restore_tab_groups(AppState& state, RestoredTabGroups const& grouping)
{
    // An empty grouping says nothing: memberships without groups are ignored and no group is pruned.
    if (grouping.groups.empty())
        return;
    auto& groups = state.tab_groups.groups;
    for (auto const& group : grouping.groups) {
        state.tab_groups.next_id = std::max(state.tab_groups.next_id, group.id.value + 1);
        auto existing = std::ranges::find(groups, group.id, &tab_group::TabGroup::id);
        if (existing == groups.end()) {
            groups.push_back(group);
        } else {
            existing->name = group.name;
            existing->color = group.color;
            existing->collapsed = group.collapsed;
        }
    }
    for (auto const& [path, group_id] : grouping.memberships) {
        Path workdir = open::normalize_repo_path(path);
        auto member = std::ranges::find_if(state.repos, [&](RepoState const& repo) { return same_path(repo.path, workdir); });
        if (member != state.repos.end())
            state.tab_group_of_repo[member->id] = group_id;
    }
    prune_empty_groups(state);
    gather_scattered_groups(state);
}

}

namespace state::reducer::repos {

void set_fetch_prune_deleted_remote_tracking_branches(EffectList& effects, AppState& state, RepoId repo_id, bool enabled)
{
    effects.clear();
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo || repo->fetch_prune == enabled)
        return;
    repo->fetch_prune = enabled;

    foundation::Result<void> written;
    if (std::optional<Path> file = dirs::default_session_file_path()) {
        written = session::update_session_file(*file, [workdir = repo->path, enabled](session::UiSessionFile& record) {
            session::store_repo_setting(record.repo_fetch_prune_deleted_remote_tracking_branches, workdir, enabled);
            // Written even when the entry held this value already.
            return session::Changed::Yes;
        });
    }
    util::handle_session_persist_result(state, repo_id, "updating fetch prune settings", written);
}

}
