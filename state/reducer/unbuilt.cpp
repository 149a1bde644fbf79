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

namespace history {
void set_history_scope(EffectList&, OpenRepos&, RepoId, HistoryMode) { handler_not_built("history::set_history_scope"); }
void set_history_author_filter(EffectList&, OpenRepos&, RepoId, std::optional<std::string>) { handler_not_built("history::set_history_author_filter"); }
void set_history_solo(EffectList&, OpenRepos&, RepoId, std::vector<std::string>) { handler_not_built("history::set_history_solo"); }
void load_more_history(EffectList&, OpenRepos&, RepoId) { handler_not_built("history::load_more_history"); }
void load_recent_commit_messages(EffectList&, OpenRepos&, RepoId, uint64_t) { handler_not_built("history::load_recent_commit_messages"); }
void load_hover_commit_message(EffectList&, OpenRepos&, RepoId, CommitId) { handler_not_built("history::load_hover_commit_message"); }
void load_commit_messages(EffectList&, OpenRepos&, RepoId, std::vector<CommitId>) { handler_not_built("history::load_commit_messages"); }
void load_file_history(EffectList&, OpenRepos&, RepoId, Path, uint64_t) { handler_not_built("history::load_file_history"); }
void load_blame(EffectList&, OpenRepos&, RepoId, Path, BlameSource) { handler_not_built("history::load_blame"); }
void reveal_commit(EffectList&, OpenRepos&, RepoId, CommitId) { handler_not_built("history::reveal_commit"); }
void finish_commit_reveal(EffectList&, OpenRepos&, RepoId) { handler_not_built("history::finish_commit_reveal"); }
void log_loaded(EffectList&, OpenRepos&, RepoId, uint64_t, HistoryMode, std::optional<LogCursor>, foundation::Result<LogPage>)
{
    handler_not_built("history::log_loaded");
}
void log_chunk_loaded(EffectList&, OpenRepos&, RepoId, uint64_t, std::vector<Commit>, uint64_t) { handler_not_built("history::log_chunk_loaded"); }
void recent_commit_messages_loaded(EffectList&, OpenRepos&, RepoId, uint64_t, foundation::Result<std::vector<RecentCommitMessage>>)
{
    handler_not_built("history::recent_commit_messages_loaded");
}
void hover_commit_message_loaded(EffectList&, OpenRepos&, RepoId, CommitId, foundation::Result<std::string>)
{
    handler_not_built("history::hover_commit_message_loaded");
}
void commit_messages_loaded(EffectList&, OpenRepos&, RepoId, std::vector<CommitId>, foundation::Result<std::vector<std::string>>)
{
    handler_not_built("history::commit_messages_loaded");
}
void file_history_loaded(EffectList&, OpenRepos&, RepoId, Path, foundation::Result<LogPage>) { handler_not_built("history::file_history_loaded"); }
void blame_loaded(EffectList&, OpenRepos&, RepoId, Path, BlameSource, foundation::Result<std::vector<BlameLine>>)
{
    handler_not_built("history::blame_loaded");
}
void commit_details_loaded(EffectList&, OpenRepos&, RepoId, CommitId, foundation::Result<CommitDetails>)
{
    handler_not_built("history::commit_details_loaded");
}
void commit_push_state_loaded(EffectList&, OpenRepos&, RepoId, CommitId, foundation::Result<bool>) { handler_not_built("history::commit_push_state_loaded"); }
void commit_reveal_resolved(EffectList&, AppState&, RepoId, CommitId, foundation::Result<CommitDetails>)
{
    handler_not_built("history::commit_reveal_resolved");
}
}

namespace selection {
void select_commit_multi(EffectList&, AppState&, RepoId, CommitId, CommitSelectMode, std::optional<uint64_t>, std::optional<std::vector<CommitId>>)
{
    handler_not_built("selection::select_commit_multi");
}
void clear_commit_selection(EffectList&, OpenRepos&, RepoId) { handler_not_built("selection::clear_commit_selection"); }
void compare_range(EffectList&, OpenRepos&, RepoId, CommitId, std::optional<CommitId>, std::string, std::string, ClearMultiSelection)
{
    handler_not_built("selection::compare_range");
}
void clear_comparison(EffectList&, OpenRepos&, RepoId) { handler_not_built("selection::clear_comparison"); }
void mark_for_comparison(EffectList&, OpenRepos&, RepoId, CommitId, std::string) { handler_not_built("selection::mark_for_comparison"); }
void compare_with_marked(EffectList&, OpenRepos&, RepoId, CommitId, std::string) { handler_not_built("selection::compare_with_marked"); }
void clear_comparison_mark(EffectList&, OpenRepos&, RepoId) { handler_not_built("selection::clear_comparison_mark"); }
void select_worktree_uncommitted(EffectList&, OpenRepos&, RepoId, Path) { handler_not_built("selection::select_worktree_uncommitted"); }
void range_files_loaded(EffectList&, OpenRepos&, RepoId, CommitId, std::optional<CommitId>, uint64_t, foundation::Result<std::vector<CommitFileChange>>)
{
    handler_not_built("selection::range_files_loaded");
}
}

namespace diff_pane {
void select_diff(EffectList&, OpenRepos&, RepoId, DiffTarget) { handler_not_built("diff_pane::select_diff"); }
void select_conflict_diff(EffectList&, OpenRepos&, RepoId, Path) { handler_not_built("diff_pane::select_conflict_diff"); }
void clear_diff_selection(EffectList&, OpenRepos&, RepoId) { handler_not_built("diff_pane::clear_diff_selection"); }
void open_file_content(EffectList&, AppState&, RepoId, FileSource, Path) { handler_not_built("diff_pane::open_file_content"); }
void open_file_editor(EffectList&, OpenRepos&, RepoId, Path) { handler_not_built("diff_pane::open_file_editor"); }
void exit_diff_edit_mode(EffectList&, OpenRepos&, RepoId) { handler_not_built("diff_pane::exit_diff_edit_mode"); }
void diff_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget, foundation::Result<Diff>) { handler_not_built("diff_pane::diff_loaded"); }
void diff_file_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget, foundation::Result<std::optional<FileDiffText>>)
{
    handler_not_built("diff_pane::diff_file_loaded");
}
void diff_preview_text_file_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget, DiffPreviewTextSide, foundation::Result<std::optional<Path>>)
{
    handler_not_built("diff_pane::diff_preview_text_file_loaded");
}
void submodule_summary_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget, foundation::Result<SubmoduleDiffSummary>)
{
    handler_not_built("diff_pane::submodule_summary_loaded");
}
void diff_file_image_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget, foundation::Result<std::optional<FileDiffImage>>)
{
    handler_not_built("diff_pane::diff_file_image_loaded");
}
}

namespace inline_diff {
void open(EffectList&, OpenRepos&, RepoId, ForeignDiffOrigin, Path, Path, std::vector<InlineSubmoduleDiffEntry>, uint64_t)
{
    handler_not_built("inline_diff::open");
}
void select(EffectList&, OpenRepos&, RepoId, uint64_t) { handler_not_built("inline_diff::select"); }
void close(EffectList&, OpenRepos&, RepoId) { handler_not_built("inline_diff::close"); }
void diff_loaded(EffectList&, OpenRepos&, RepoId, uint64_t, DiffTarget, foundation::Result<Diff>) { handler_not_built("inline_diff::diff_loaded"); }
void diff_file_loaded(EffectList&, OpenRepos&, RepoId, uint64_t, DiffTarget, foundation::Result<std::optional<FileDiffText>>)
{
    handler_not_built("inline_diff::diff_file_loaded");
}
void diff_file_image_loaded(EffectList&, OpenRepos&, RepoId, uint64_t, DiffTarget, foundation::Result<std::optional<FileDiffImage>>)
{
    handler_not_built("inline_diff::diff_file_image_loaded");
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


namespace file_browser {
void load_file_browser(EffectList&, OpenRepos&, RepoId, FileSource) { handler_not_built("file_browser::load_file_browser"); }
void toggle_file_browser_dir(EffectList&, OpenRepos&, RepoId, Path) { handler_not_built("file_browser::toggle_file_browser_dir"); }
void set_file_browser_dir_expanded_recursive(EffectList&, OpenRepos&, RepoId, Path, bool)
{
    handler_not_built("file_browser::set_file_browser_dir_expanded_recursive");
}
void set_file_browser_search(EffectList&, OpenRepos&, RepoId, std::string) { handler_not_built("file_browser::set_file_browser_search"); }
void reveal_file_browser_path(EffectList&, OpenRepos&, RepoId, Path) { handler_not_built("file_browser::reveal_file_browser_path"); }
void set_file_browser_source(EffectList&, OpenRepos&, RepoId, FileSource) { handler_not_built("file_browser::set_file_browser_source"); }
void load_all_files(EffectList&, OpenRepos&, RepoId, AllFilesSource) { handler_not_built("file_browser::load_all_files"); }
void browse_repository_at_commit(EffectList&, AppState&, RepoId, CommitId) { handler_not_built("file_browser::browse_repository_at_commit"); }
void reset_browse_to_live(EffectList&, AppState&, RepoId) { handler_not_built("file_browser::reset_browse_to_live"); }
void set_sidebar_mode(EffectList&, AppState&, SidebarMode) { handler_not_built("file_browser::set_sidebar_mode"); }
void file_browser_loaded(EffectList&, OpenRepos&, RepoId, FileSource, foundation::Result<std::vector<FileEntry>>)
{
    handler_not_built("file_browser::file_browser_loaded");
}
void all_files_loaded(EffectList&, OpenRepos&, RepoId, AllFilesSource, foundation::Result<std::vector<FileEntry>>)
{
    handler_not_built("file_browser::all_files_loaded");
}
}

namespace nav {
void viewer(EffectList&, OpenRepos&, RepoId, NavDirection) { handler_not_built("nav::viewer"); }
void global(EffectList&, AppState&, RepoId, NavDirection) { handler_not_built("nav::global"); }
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
