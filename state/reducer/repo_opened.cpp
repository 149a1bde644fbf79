// The answer of a background open. A repository that opened is ready for
// its loads and, when it is the one shown, starts them all; a provisional
// tab writes the session updates it had postponed. A failed open leaves an
// error card, or removes the tab when the folder holds no repository or the
// tab was provisional.

#include "state/model/session_repos.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/handlers.h"
#include "state/reducer/refresh.h"
#include "state/reducer/repo_open.h"
#include "state/reducer/steps.h"
#include "state/session/dirs.h"

#include <fmt/format.h>

namespace state::reducer::open {

namespace {

void drop_banner_of(AppState& state, RepoId repo_id)
{
    if (state.banner_error && state.banner_error->repo == repo_id)
        state.banner_error.reset();
}

// The data of the repository shown is loaded afresh; what it showed before belongs to the old state of the folder.
void start_afresh(RepoState& repo)
{
    refresh::drop_loaded_data(repo);
    repo.upstream_divergence = Loadable<std::optional<UpstreamDivergence>>::loading();
    ++repo.upstream_divergence_rev;
    util::blank_diff_panes_for(repo, std::nullopt);
    repo.error.reset();
}

bool needs_file_browser_load(RepoState const& repo)
{
    auto const& entries = repo.file_browser.entries;
    return entries.is_not_loaded() || entries.is_failed();
}

bool is_missing_folder(foundation::Error const& error)
{
    auto const* io = std::get_if<foundation::error_kind::Io>(&error.kind);
    return io && io->kind == foundation::IoErrorKind::NotFound;
}

}

void repo_opened_ok(EffectList& effects, RepoHandles& handles, AppState& state, RepoId repo_id, RepoSpec spec, std::shared_ptr<GitRepository> handle)
{
    effects.clear();
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    handles.insert_or_assign(repo_id, std::move(handle));
    bool active = state.active_repo == repo_id;

    // The repository names its own root, which differs from the path given when a subfolder was opened.
    std::filesystem::path workdir = normalize_repo_path(spec.workdir);
    repo->path = workdir;
    repo->path_key = paths::path_storage_key_shared(workdir);
    bool was_provisional = repo->open_deferred;
    if (was_provisional) {
        repo->open_deferred = false;
        repo->return_to_repo.reset();
    }
    repo->open_state = Loadable<Unit>::ready({});
    ++repo->open_rev;
    repo->workdir_missing = false;

    if (!active) {
        // Loaded when it is next shown.
        refresh::clear_cancelled_repo_loading(*repo);
        repo->error.reset();
    } else {
        start_afresh(*repo);
    }
    drop_banner_of(state, repo_id);

    if (was_provisional) {
        effects.push_back(Effect(effect::PersistRecentRepo { repo_id, workdir, "updating recent repositories" }));
        effects.push_back(Effect(effect::PersistSession { repo_id, "opening a dropped repository" }));
        effects.push_back(Effect(effect::PersistRepoHistoryMode { repo_id, workdir, repo->history.history_mode, "updating history mode" }));
    }
    if (!active)
        return;
    refresh::append_full_refresh(*repo, effects);
    refresh::append_worktrees_request(*repo, effects);
    refresh::append_worktree_dirty_request(*repo, effects);
    EffectList sidebar;
    loads::ensure_sidebar_data(sidebar, state.repos, repo_id, repo->sidebar_data);
    for (auto& effect : sidebar)
        effects.push_back(std::move(effect));
    if (state.sidebar_mode == SidebarMode::Files && needs_file_browser_load(*repo))
        effects.push_back(Effect(effect::LoadFileBrowser { repo_id, repo->file_browser.source }));
    refresh::append_auto_background_metadata_effects(*repo, state.show_history_tags, state.tag_fetch_mode, effects);
}

void repo_opened_err(EffectList& effects, RepoHandles& handles, AppState& state, RepoId repo_id, RepoSpec spec, foundation::Error error)
{
    effects.clear();
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    bool provisional = repo->open_deferred;
    std::optional<RepoId> return_to = repo->return_to_repo;
    std::filesystem::path workdir = normalize_repo_path(spec.workdir);

    if (error.is_not_a_repository() || provisional) {
        std::string message = error.is_not_a_repository()
            ? fmt::format("No valid Git repository was found at {}.", workdir.string())
            : fmt::format("Could not open repository at {}: {}", workdir.string(), error.display_text());
        drop_banner_of(state, repo_id);
        state.push_notification(2, std::move(message));
        if (error.is_not_a_repository()) {
            foundation::Result<void> removed;
            if (std::optional<std::filesystem::path> file = dirs::default_session_file_path())
                removed = state::repos::remove_recent_repo_to_path(workdir, *file);
            util::handle_session_persist_result(state, repo_id, "removing an invalid repository from recent repositories", removed);
        }
        handles.erase(repo_id);
        remove_unopened_tab(state, repo_id, provisional ? ReturnTo(std::in_place, return_to) : ReturnTo(), effects);
        return;
    }

    repo->path = workdir;
    repo->path_key = paths::path_storage_key_shared(workdir);
    std::string text = error.display_text();
    repo->open_state = Loadable<Unit>::failed(text);
    ++repo->open_rev;
    repo->workdir_missing = is_missing_folder(error);
    if (repo->workdir_missing) {
        repo->error.reset();
        drop_banner_of(state, repo_id);
    } else {
        push_diagnostic(*repo, text);
        repo->error = std::move(text);
    }
}

}
