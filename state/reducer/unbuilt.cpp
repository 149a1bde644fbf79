// Handlers not written yet. Each leaves the model and its effect list as they
// were and reports itself, so that the reduction tells the user that the
// request had no effect. Each moves out of this file when it is written.

#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"

namespace state::reducer {

namespace open {
void open_repo_with_mode(EffectList&, uint64_t&, AppState&, Path, OpenMode) { handler_not_built("open::open_repo_with_mode"); }
void repo_opened_ok(EffectList&, RepoHandles&, AppState&, RepoId, RepoSpec, std::shared_ptr<GitRepository>) { handler_not_built("open::repo_opened_ok"); }
void repo_opened_err(EffectList&, RepoHandles&, AppState&, RepoId, RepoSpec, foundation::Error) { handler_not_built("open::repo_opened_err"); }
}

namespace session_restore {
void restore_session(EffectList&, RepoHandles&, uint64_t&, AppState&, std::vector<Path>, std::optional<Path>, std::optional<RestoredTabGroups>)
{
    handler_not_built("session_restore::restore_session");
}
void restore_tab_groups(AppState&, RestoredTabGroups const&) { handler_not_built("session_restore::restore_tab_groups"); }
}

namespace close {
void close_repo(EffectList&, RepoHandles&, AppState&, RepoId) { handler_not_built("close::close_repo"); }
void close_repos(EffectList&, RepoHandles&, AppState&, std::vector<RepoId>, std::optional<RepoId>) { handler_not_built("close::close_repos"); }
}

namespace activate {
void set_active_repo(EffectList&, AppState&, RepoId) { handler_not_built("activate::set_active_repo"); }
void activate(AppState&, RepoId, EffectList&, bool) { handler_not_built("activate::activate"); }
}

namespace tabs {
void reorder_repo_tabs(EffectList&, AppState&, RepoId, std::optional<RepoId>) { handler_not_built("tabs::reorder_repo_tabs"); }
}

namespace watcher {
void reload_repo(EffectList&, AppState&, RepoId) { handler_not_built("watcher::reload_repo"); }
void repo_externally_changed(EffectList&, AppState&, RepoId, RepoExternalChange) { handler_not_built("watcher::repo_externally_changed"); }
}

namespace repos {
void set_fetch_prune_deleted_remote_tracking_branches(EffectList&, AppState&, RepoId, bool)
{
    handler_not_built("repos::set_fetch_prune_deleted_remote_tracking_branches");
}
}

namespace status {
void worktree_status_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<FileStatus>>)
{
    handler_not_built("status::worktree_status_loaded");
}
void staged_status_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<FileStatus>>) { handler_not_built("status::staged_status_loaded"); }
void status_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<RepoStatus>) { handler_not_built("status::status_loaded"); }
void worktree_numstat_loaded(EffectList&, OpenRepos&, RepoId, uint64_t, foundation::Result<std::vector<CommitFileChange>>)
{
    handler_not_built("status::worktree_numstat_loaded");
}
}

namespace worktrees {
void load_worktree_dirty(EffectList&, OpenRepos&, RepoId) { handler_not_built("worktrees::load_worktree_dirty"); }
void worktree_dirty_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<WorktreeDirtySummary>>)
{
    handler_not_built("worktrees::worktree_dirty_loaded");
}
}

namespace completions {
void repo_action_finished(EffectList&, AppState&, RepoId, RepoActionKind, foundation::Result<void>) { handler_not_built("completions::repo_action_finished"); }
}

void clone_repo_finished(EffectList&, AppState&, std::string, Path, foundation::Result<CommandOutput>) { handler_not_built("reducer::clone_repo_finished"); }
void commit_finished(EffectList&, AppState&, RepoId, foundation::Result<CommitOperationOutcome>, CommitKind) { handler_not_built("reducer::commit_finished"); }
void safe_push_after_commit_finished(EffectList&, RepoHandles&, AppState&, RepoId, SafePushAfterCommitContext, std::optional<StagedGitAuth>,
    foundation::Result<SafePushAfterCommitDecision>)
{
    handler_not_built("reducer::safe_push_after_commit_finished");
}
void repo_command_finished(EffectList&, RepoHandles&, uint64_t&, AppState&, RepoId, RepoCommandKind, foundation::Result<CommandOutput>)
{
    handler_not_built("reducer::repo_command_finished");
}

}
