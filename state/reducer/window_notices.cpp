// What the window shows about itself and its repositories: the error banner,
// repository errors, notices about file watching, failed session writes,
// and the activity lists the user clears.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

#include "foundation/util/text_utils.h"

#include <fmt/format.h>

namespace state::reducer {

void show_banner_error(EffectList&, AppState& state, std::optional<RepoId> repo_id, std::string message)
{
    if (foundation::text_utils::trim_ascii_whitespace(message).empty())
        return;
    if (repo_id) {
        if (RepoState* repo = find_repo(state.repos, *repo_id))
            push_diagnostic(*repo, message);
    }
    state.banner_error = BannerError { repo_id, std::move(message) };
}

void dismiss_repo_error(EffectList&, AppState& state, RepoId repo_id)
{
    if (RepoState* repo = find_repo(state.repos, repo_id))
        repo->error.reset();
    if (state.banner_error && state.banner_error->repo == repo_id)
        state.banner_error.reset();
}

void watch_degraded(EffectList&, AppState& state, RepoWatchDegradedReason reason)
{
    std::string text;
    if (auto const* too_many = std::get_if<repo_watch_degraded_reason::TooManyFolders>(&reason.value)) {
        text = fmt::format("This repository has {} folders — live file watching is disabled to stay within system limits. Changes refresh "
                           "when the window regains focus. Add build and output directories to .gitignore, or raise "
                           "fs.inotify.max_user_watches, to re-enable it.",
            too_many->dir_count);
    } else {
        auto const& limit = std::get<repo_watch_degraded_reason::WatchLimitReached>(reason.value);
        text = fmt::format("Live file watching is partial: {} folders could not be watched (the system inotify limit was reached). Changes in "
                           "them refresh when the window regains focus. Raise fs.inotify.max_user_watches to watch everything.",
            limit.unwatched_dirs);
    }
    state.push_notification(2, std::move(text));
}

namespace util {

void handle_session_persist_result(AppState& state, std::optional<RepoId> repo_id, std::string_view context, foundation::Result<void> const& result)
{
    if (result)
        return;
    std::string text = fmt::format("Failed to persist session state while {}: {}", context, result.error().display_text());
    if (repo_id) {
        if (RepoState* repo = find_repo(state.repos, *repo_id))
            push_diagnostic(*repo, text);
    }
    state.push_notification(3, std::move(text));
}

}

namespace actions {

void clear_activity(EffectList&, AppState& state, RepoId repo_id)
{
    state.notifications.clear();
    if (RepoState* repo = find_repo(state.repos, repo_id)) {
        repo->command_log.clear();
        repo->diagnostics.clear();
    }
}

}

}
