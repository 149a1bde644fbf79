#pragma once

// Which loads follow when something in a repository may have changed, and
// the bookkeeping that keeps one load of each kind running at a time: a
// kind asked for while its load runs is marked and loaded once more when the
// result arrives. Every handler that wants fresh data goes through here.

#include "state/model/app.h"
#include "state/msg/effect.h"

#include <optional>
#include <vector>

namespace state::reducer::refresh {

/// Number of history rows of a first page.
inline constexpr uint64_t first_page_limit = 200;

/// Ends a "load more" of the history (a first page replaces it), raising the history's revisions.
void stop_loading_more(RepoState& repo);

/// Drops what a repository shows before everything is loaded again: the lists of the full refresh
/// become loading, the optional lists not loaded, and the selection, history views and navigation go.
void drop_loaded_data(RepoState& repo);

/// Starts the load of one kind, or marks it to run again when it is under way.
void request(RepoState& repo, uint32_t bit, Effect effect, EffectList& effects);

/// Both status lists: one load for both, or the half that is idle.
void append_requested_status_refresh_effects(RepoState& repo, EffectList& effects);
/// The rebase state and the merge message: one load for both, or the half that is idle.
void append_requested_rebase_and_merge_refresh_effects(RepoState& repo, EffectList& effects);

/// The first history page of the repository's current history view.
PendingLogLoad first_page_request(RepoState const& repo);
/// The log load for `request`, or none when it joins (or waits behind) the load under way.
std::optional<Effect> request_log_effect(RepoState& repo, PendingLogLoad request);
/// Asks for the first history page of the current view.
void append_log_refresh(RepoState& repo, EffectList& effects);

/// Everything a repository shows: head, upstream, status, log, branches, remotes, remote branches, rebase and merge state.
void append_full_refresh(RepoState& repo, EffectList& effects);
/// What a change of the working tree or HEAD can change: one batch of five loads when the repository is idle.
void append_primary_refresh(RepoState& repo, EffectList& effects);
/// Tags, remote tags (when the history shows tags fetched on activation) and submodules, once per open.
void append_auto_background_metadata_effects(RepoState& repo, bool show_history_tags, GitLogTagFetchMode tag_fetch_mode, EffectList& effects);

/// The scan of the repository's worktrees for changes, with the files of the selected one.
Effect worktree_dirty_effect(RepoState const& repo);
/// Requests the worktree scan under the one-at-a-time rule.
void append_worktree_dirty_request(RepoState& repo, EffectList& effects);
/// Requests the worktree list; `mark_loading` shows it as loading unless it is already shown.
void append_worktrees_request(RepoState& repo, EffectList& effects);

/// Cancels the loads of an open repository: raises its epoch, resets what was loading and asks the store to drop them.
void append_cancel_repo_loads_effect_for_repo(std::vector<RepoState>& repos, std::optional<RepoId> repo_id, EffectList& effects);
/// Resets a repository whose pending loads were cancelled, so that nothing stays loading.
void clear_cancelled_repo_loading(RepoState& repo);

}
