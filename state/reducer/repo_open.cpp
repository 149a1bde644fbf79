// Putting a repository into a tab: a path already open activates its tab,
// any other gets a new tab that opens in the background. An explicit open
// enters the recent list and the session at once; a dropped folder or a clone
// destination stays provisional until its open succeeds.

#include "state/reducer/repo_open.h"

#include "state/model/session_repos.h"
#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"
#include "state/session/dirs.h"
#include "state/session/path_keys.h"

#include "foundation/util/path_utils.h"

namespace state::reducer::open {

namespace {

template<typename Map>
auto const* stored_for(Map const& map, std::string const& key)
{
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

}

std::filesystem::path normalize_repo_path(std::filesystem::path const& path)
{
    std::filesystem::path absolute = path;
    if (!path.is_absolute()) {
        std::error_code error;
        std::filesystem::path current = std::filesystem::current_path(error);
        absolute = (error ? std::filesystem::path(".") : current) / path;
    }
    return foundation::path_utils::canonicalize_or_original(std::move(absolute));
}

StoredRepoPreferences StoredRepoPreferences::read(state::repos::RepoSessionPreferences const& preferences, std::filesystem::path const& workdir,
    HistoryMode default_mode)
{
    std::string key = paths::storage_key(workdir);
    StoredRepoPreferences stored;
    if (auto const* mode = stored_for(preferences.repo_history_modes, key)) {
        stored.history_mode = *mode;
    } else if (auto const* scope = stored_for(preferences.repo_history_scopes, key)) {
        stored.history_mode = *scope;
        stored.history_mode_write_back = true;
    } else {
        stored.history_mode = default_mode;
        stored.history_mode_write_back = true;
    }
    if (auto const* author = stored_for(preferences.repo_history_author_filters, key))
        stored.author_filter = *author;
    if (auto const* solo = stored_for(preferences.repo_history_solo, key))
        stored.solo_refs = *solo;
    if (auto const* prune = stored_for(preferences.repo_fetch_prune_deleted_remote_tracking_branches, key))
        stored.fetch_prune = *prune;
    return stored;
}

void StoredRepoPreferences::apply(RepoState& repo) const
{
    repo.history.history_mode = history_mode;
    repo.history.author_filter = author_filter;
    repo.history.solo_refs = solo_refs;
    if (fetch_prune)
        repo.fetch_prune = *fetch_prune;
}

HistoryMode default_history_mode(state::repos::RepoSessionPreferences const& preferences)
{
    return preferences.default_history_mode.value_or(HistoryMode::AllBranches);
}

void append_open_repo_effect_if_not_loaded(RepoState& repo, EffectList& effects)
{
    if (!repo.open_state.is_not_loaded())
        return;
    repo.open_state = Loadable<Unit>::loading();
    ++repo.open_rev;
    effects.push_back(Effect(effect::OpenRepo { repo.id, repo.path }));
}

void remove_unopened_tab(AppState& state, RepoId repo_id, ReturnTo return_to, EffectList& effects)
{
    auto& repos = state.repos;
    auto found = std::ranges::find(repos, repo_id, &RepoState::id);
    if (found == repos.end())
        return;
    size_t index = static_cast<size_t>(found - repos.begin());
    bool was_active = state.active_repo == repo_id;
    repos.erase(found);

    if (was_active) {
        std::optional<RepoId> neighbour;
        if (index > 0)
            neighbour = repos[index - 1].id;
        else if (!repos.empty())
            neighbour = repos.front().id;
        std::optional<RepoId> chosen = neighbour;
        if (return_to) {
            if (!*return_to)
                chosen.reset();
            else if (find_repo(repos, **return_to))
                chosen = **return_to;
        }
        if (chosen)
            activate::activate(state, *chosen, effects, true);
        else
            state.active_repo.reset();
    }
    util::handle_session_persist_result(state, state.active_repo, "discarding a failed repository open from the session", persist_from_state(state));
}

foundation::Result<void> persist_from_state(AppState const& state)
{
    std::optional<std::filesystem::path> file = dirs::default_session_file_path();
    if (!file)
        return {};
    std::vector<session::SessionRepoEntry> entries = session_repo_entries(state);
    std::optional<uint64_t> active;
    if (state.active_repo)
        active = state.active_repo->value;
    return session::persist_repos_snapshot_to_path(session::snapshot_repos(entries, active), *file);
}

void open_repo_with_mode(EffectList& effects, uint64_t& next_repo_id, AppState& state, Path path, OpenMode mode)
{
    effects.clear();
    WallTime now = WallTime::now();
    std::filesystem::path workdir = normalize_repo_path(path);

    auto existing = std::ranges::find_if(state.repos, [&](RepoState const& repo) { return same_path(repo.path, workdir); });
    if (existing != state.repos.end()) {
        RepoId repo_id = existing->id;
        activate::set_active_repo(effects, state, repo_id);
        RepoState& repo = *find_repo(state.repos, repo_id);
        if (repo.open_deferred && repo.open_state.is_not_loaded()) {
            // A clone destination whose clone has finished: open it now.
            repo.open_state = Loadable<Unit>::loading();
            ++repo.open_rev;
            effects.push_back(Effect(effect::OpenRepo { repo_id, std::move(workdir) }));
            return;
        }
        if (mode != OpenMode::ByUser && repo.open_deferred)
            return;
        effects.push_back(Effect(effect::PersistRecentRepo { repo_id, std::move(workdir), "updating recent repositories" }));
        return;
    }

    std::optional<RepoId> previous = state.active_repo;
    RepoId repo_id { next_repo_id++ };
    state::repos::RepoSessionPreferences preferences = state::repos::load_repo_session_preferences();
    StoredRepoPreferences stored = StoredRepoPreferences::read(preferences, workdir, default_history_mode(preferences));

    RepoState repo = RepoState::new_opening(repo_id, workdir);
    if (mode != OpenMode::ByUser) {
        repo.open_deferred = true;
        repo.return_to_repo = previous;
    }
    stored.apply(repo);
    repo.last_activated = now;
    if (mode == OpenMode::CloneDestination) {
        repo.open_state = Loadable<Unit>::not_loaded();
        ++repo.open_rev;
    }
    state.repos.push_back(std::move(repo));
    state.active_repo = repo_id;

    refresh::append_cancel_repo_loads_effect_for_repo(state.repos, previous, effects);
    if (mode != OpenMode::CloneDestination)
        effects.push_back(Effect(effect::OpenRepo { repo_id, workdir }));
    if (mode == OpenMode::ByUser) {
        effects.push_back(Effect(effect::PersistRecentRepo { repo_id, workdir, "updating recent repositories" }));
        effects.push_back(Effect(effect::PersistSession { repo_id, "opening a repository" }));
        if (stored.history_mode_write_back)
            effects.push_back(Effect(effect::PersistRepoHistoryMode { repo_id, std::move(workdir), stored.history_mode, "updating history mode" }));
    }
}

}
