#pragma once

// The handlers the reducer core hands messages to. Rules for all of them:
// - The effect list comes first and is the handler's output: whatever it held
//   is replaced by the handler's own list (often empty). The core never adds
//   to a list a handler produced.
// - Message fields are taken by value and owned by the handler afterwards.
// - A handler that names a repository finds it by scanning the open
//   repositories in order; a repository that is not open is never an error.
// - No handler fails; errors carried by results become model state.
// A handler not written yet would leave the model and the list as they were
// and say so in the window's notifications (handler_not_built, handler_calls.h).
//
// Index: 1 windows and repositories, 2 history and selection, 3 diffs and
// loads, 4 file browser and navigation, 5 local actions, 6 clones, worktrees,
// submodules and commits, 7 tab groups, 8 remote and history-editing
// commands, 9 conflict editor, 10 results.

#include "state/model/app.h"
#include "state/msg/message.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace state::reducer {

using Path = std::filesystem::path;
using OpenRepos = std::vector<RepoState>;
/// The store's opened repository objects (the same type the store keeps).
using RepoHandles = std::unordered_map<RepoId, std::shared_ptr<GitRepository>>;

/// How a repository came to be opened.
enum class OpenMode : uint8_t { ByUser = 0, ExternalDrop = 1, CloneDestination = 2 };
enum class NavDirection : uint8_t { Back, Forward };
enum class ClearMultiSelection : uint8_t { No, Yes };
enum class CommitKind : uint8_t { Commit, Amend };
/// Which submodule operation a trust check guards; stored in `AppState::pending_submodule_trust_check`.
enum class SubmoduleTrustCheckKind : uint8_t { Add = 0, Update = 1, Load = 2 };

namespace conflict_region_edit {
struct Split {
    ConflictRegionSplitBoundaries boundaries;
};
/// Joins the region with the one after it.
struct Join { };
}
/// A structural edit of the conflict editor's regions.
using ConflictRegionEdit = std::variant<conflict_region_edit::Split, conflict_region_edit::Join>;

// 1. Windows and repositories

namespace open {
void open_repo_with_mode(EffectList&, uint64_t& next_repo_id, AppState&, Path path, OpenMode mode);
void repo_opened_ok(EffectList&, RepoHandles&, AppState&, RepoId, RepoSpec spec, std::shared_ptr<GitRepository> repo);
void repo_opened_err(EffectList&, RepoHandles&, AppState&, RepoId, RepoSpec spec, foundation::Error error);
}

namespace session_restore {
void restore_session(EffectList&, RepoHandles&, uint64_t& next_repo_id, AppState&, std::vector<Path> open_repos,
    std::optional<Path> active_repo, std::optional<RestoredTabGroups> tab_groups);
/// Takes over a stored grouping; copies what it keeps. Produces no effects.
void restore_tab_groups(AppState&, RestoredTabGroups const& grouping);
}

namespace close {
void close_repo(EffectList&, RepoHandles&, AppState&, RepoId);
void close_repos(EffectList&, RepoHandles&, AppState&, std::vector<RepoId> repo_ids, std::optional<RepoId> activate_after);
}

namespace activate {
void set_active_repo(EffectList&, AppState&, RepoId);
/// `skip_session_write` is set by callers that write the session themselves.
void activate(AppState&, RepoId, EffectList&, bool skip_session_write);
}

namespace tabs {
void reorder_repo_tabs(EffectList&, AppState&, RepoId, std::optional<RepoId> insert_before);
}

namespace watcher {
void reload_repo(EffectList&, AppState&, RepoId);
void repo_externally_changed(EffectList&, AppState&, RepoId, RepoExternalChange change);
}

namespace repos {
void set_fetch_prune_deleted_remote_tracking_branches(EffectList&, AppState&, RepoId, bool enabled);
}

namespace util {
/// Reports a failed session write in the window's notifications and the repository's diagnostics.
void handle_session_persist_result(AppState&, std::optional<RepoId>, std::string_view context, foundation::Result<void> const& result);
}

void show_banner_error(EffectList&, AppState&, std::optional<RepoId>, std::string message);
void dismiss_repo_error(EffectList&, AppState&, RepoId);
void cancel_git_operation(EffectList&, OpenRepos&, RepoId, GitOperationId);
void submit_auth_prompt(EffectList&, RepoHandles&, uint64_t& next_repo_id, AppState&, std::optional<std::string> username, std::string secret);
void reorder_tab_group(EffectList&, AppState&, TabGroupId, std::optional<RepoId> insert_before);
void watch_degraded(EffectList&, AppState&, RepoWatchDegradedReason reason);

// 2. History and selection

namespace history {
void set_history_scope(EffectList&, OpenRepos&, RepoId, HistoryMode scope);
void set_history_author_filter(EffectList&, OpenRepos&, RepoId, std::optional<std::string> author);
void set_history_solo(EffectList&, OpenRepos&, RepoId, std::vector<std::string> refs);
void load_more_history(EffectList&, OpenRepos&, RepoId);
void load_recent_commit_messages(EffectList&, OpenRepos&, RepoId, uint64_t limit);
void load_hover_commit_message(EffectList&, OpenRepos&, RepoId, CommitId);
void load_commit_messages(EffectList&, OpenRepos&, RepoId, std::vector<CommitId> ids);
void load_file_history(EffectList&, OpenRepos&, RepoId, Path path, uint64_t limit);
void load_blame(EffectList&, OpenRepos&, RepoId, Path path, BlameSource source);
void reveal_commit(EffectList&, OpenRepos&, RepoId, CommitId reference);
void finish_commit_reveal(EffectList&, OpenRepos&, RepoId);
void log_loaded(EffectList&, OpenRepos&, RepoId, uint64_t seq, HistoryMode scope, std::optional<LogCursor> cursor, foundation::Result<LogPage> result);
void log_chunk_loaded(EffectList&, OpenRepos&, RepoId, uint64_t seq, std::vector<Commit> commits, uint64_t scanned);
void recent_commit_messages_loaded(EffectList&, OpenRepos&, RepoId, uint64_t request_rev, foundation::Result<std::vector<RecentCommitMessage>> result);
void hover_commit_message_loaded(EffectList&, OpenRepos&, RepoId, CommitId, foundation::Result<std::string> result);
void commit_messages_loaded(EffectList&, OpenRepos&, RepoId, std::vector<CommitId> ids, foundation::Result<std::vector<std::string>> result);
void file_history_loaded(EffectList&, OpenRepos&, RepoId, Path path, foundation::Result<LogPage> result);
void blame_loaded(EffectList&, OpenRepos&, RepoId, Path path, BlameSource source, foundation::Result<std::vector<BlameLine>> result);
void commit_details_loaded(EffectList&, OpenRepos&, RepoId, CommitId, foundation::Result<CommitDetails> result);
void commit_push_state_loaded(EffectList&, OpenRepos&, RepoId, CommitId, foundation::Result<bool> result);
void commit_reveal_resolved(EffectList&, AppState&, RepoId, CommitId reference, foundation::Result<CommitDetails> result);
}

namespace selection {
void select_commit_multi(EffectList&, AppState&, RepoId, CommitId, CommitSelectMode mode, std::optional<uint64_t> clicked_index,
    std::optional<std::vector<CommitId>> visible_order);
void clear_commit_selection(EffectList&, OpenRepos&, RepoId);
void compare_range(EffectList&, OpenRepos&, RepoId, CommitId from, std::optional<CommitId> to, std::string from_label, std::string to_label,
    ClearMultiSelection clear_multi_selection);
void clear_comparison(EffectList&, OpenRepos&, RepoId);
void mark_for_comparison(EffectList&, OpenRepos&, RepoId, CommitId, std::string label);
void compare_with_marked(EffectList&, OpenRepos&, RepoId, CommitId, std::string label);
void clear_comparison_mark(EffectList&, OpenRepos&, RepoId);
void select_worktree_uncommitted(EffectList&, OpenRepos&, RepoId, Path path);
void range_files_loaded(EffectList&, OpenRepos&, RepoId, CommitId from, std::optional<CommitId> to, uint64_t request,
    foundation::Result<std::vector<CommitFileChange>> result);
}

// 3. Diffs and loads

namespace diff_pane {
void select_diff(EffectList&, OpenRepos&, RepoId, DiffTarget target);
void select_conflict_diff(EffectList&, OpenRepos&, RepoId, Path path);
void clear_diff_selection(EffectList&, OpenRepos&, RepoId);
void open_file_content(EffectList&, AppState&, RepoId, FileSource source, Path path);
void open_file_editor(EffectList&, OpenRepos&, RepoId, Path path);
void exit_diff_edit_mode(EffectList&, OpenRepos&, RepoId);
void stage_hunk(EffectList&, RepoId, std::string patch);
void unstage_hunk(EffectList&, RepoId, std::string patch);
void apply_worktree_patch(EffectList&, RepoId, std::string patch, bool reverse);
void diff_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget target, foundation::Result<Diff> result);
void diff_file_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget target, foundation::Result<std::optional<FileDiffText>> result);
void diff_preview_text_file_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget target, DiffPreviewTextSide side,
    foundation::Result<std::optional<Path>> result);
void submodule_summary_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget target, foundation::Result<SubmoduleDiffSummary> result);
void diff_file_image_loaded(EffectList&, OpenRepos&, RepoId, DiffTarget target, foundation::Result<std::optional<FileDiffImage>> result);
}

/// The inline diff of a submodule's (or worktree's) changes inside the diff pane.
namespace inline_diff {
void open(EffectList&, OpenRepos&, RepoId, ForeignDiffOrigin origin, Path submodule_repo_path, Path parent_submodule_path,
    std::vector<InlineSubmoduleDiffEntry> entries, uint64_t selected_ix);
void select(EffectList&, OpenRepos&, RepoId, uint64_t selected_ix);
void close(EffectList&, OpenRepos&, RepoId);
void diff_loaded(EffectList&, OpenRepos&, RepoId, uint64_t inline_rev, DiffTarget target, foundation::Result<Diff> result);
void diff_file_loaded(EffectList&, OpenRepos&, RepoId, uint64_t inline_rev, DiffTarget target,
    foundation::Result<std::optional<FileDiffText>> result);
void diff_file_image_loaded(EffectList&, OpenRepos&, RepoId, uint64_t inline_rev, DiffTarget target,
    foundation::Result<std::optional<FileDiffImage>> result);
}

namespace loads {
void ensure_sidebar_data(EffectList&, OpenRepos&, RepoId, SidebarDataRequest request);
void load_stashes(EffectList&, OpenRepos&, RepoId);
void load_reflog(EffectList&, OpenRepos&, RepoId);
void load_worktrees(EffectList&, OpenRepos&, RepoId);
void load_ref_metadata(EffectList&, OpenRepos&, RepoId);
void load_submodules(EffectList&, OpenRepos&, RepoId);
void load_tags(EffectList&, OpenRepos&, RepoId);
void load_remote_tags(EffectList&, OpenRepos&, RepoId);
void refresh_branches(EffectList&, OpenRepos&, RepoId);
void branches_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<Branch>> result);
void remotes_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<Remote>> result);
void remote_branches_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<RemoteBranch>> result);
void head_branch_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::string> result);
void upstream_divergence_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::optional<UpstreamDivergence>> result);
void tags_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<Tag>> result);
void remote_tags_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<RemoteTag>> result);
void stashes_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<StashEntry>> result);
void reflog_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<ReflogEntry>> result);
void worktrees_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<Worktree>> result);
void ref_metadata_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<std::pair<std::string, RefMetadata>>> result);
void submodules_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<Submodule>> result);
}

namespace status {
void worktree_status_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<FileStatus>> result);
void staged_status_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<FileStatus>> result);
void status_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<RepoStatus> result);
void worktree_numstat_loaded(EffectList&, OpenRepos&, RepoId, uint64_t request, foundation::Result<std::vector<CommitFileChange>> result);
}

namespace sequencer {
void rebase_state_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<SequencerState> result);
void interactive_rebase_setup_loaded(EffectList&, OpenRepos&, RepoId, std::string base,
    foundation::Result<std::vector<InteractiveRebaseEntry>> result);
void interactive_cherry_pick_messages_loaded(EffectList&, OpenRepos&, RepoId, std::vector<std::string> requested_ids,
    foundation::Result<std::vector<std::pair<std::string, std::string>>> result);
void merge_commit_message_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::optional<std::string>> result);
}

namespace worktrees {
void load_worktree_dirty(EffectList&, OpenRepos&, RepoId);
void worktree_dirty_loaded(EffectList&, OpenRepos&, RepoId, foundation::Result<std::vector<WorktreeDirtySummary>> result);
}

namespace change_request {
void load_change_request_preview(EffectList&, OpenRepos&, RepoId, std::string base, std::string head);
void change_request_preview_loaded(EffectList&, OpenRepos&, RepoId, std::string base, std::string head,
    foundation::Result<ChangeRequestPreview> result);
void create_change_request(EffectList&, OpenRepos&, RepoId, std::optional<ChangeRequestPush> push, ChangeRequestSession session,
    NewChangeRequest request, std::optional<StagedGitAuth> auth);
void change_request_created(EffectList&, OpenRepos&, RepoId, foundation::Result<CreatedChangeRequest> result);
}

namespace conflict {
void load_conflict_file(EffectList&, OpenRepos&, RepoId, Path path, ConflictFileLoadMode mode);
void conflict_file_loaded(EffectList&, OpenRepos&, RepoId, Path path, foundation::Result<std::optional<ConflictFile>> result,
    std::optional<ConflictSession> conflict_session);
}

// 4. File browser and navigation

namespace file_browser {
void load_file_browser(EffectList&, OpenRepos&, RepoId, FileSource source);
void toggle_file_browser_dir(EffectList&, OpenRepos&, RepoId, Path path);
void set_file_browser_dir_expanded_recursive(EffectList&, OpenRepos&, RepoId, Path path, bool expanded);
void set_file_browser_search(EffectList&, OpenRepos&, RepoId, std::string query);
void reveal_file_browser_path(EffectList&, OpenRepos&, RepoId, Path path);
void set_file_browser_source(EffectList&, OpenRepos&, RepoId, FileSource source);
void load_all_files(EffectList&, OpenRepos&, RepoId, AllFilesSource source);
void browse_repository_at_commit(EffectList&, AppState&, RepoId, CommitId);
void reset_browse_to_live(EffectList&, AppState&, RepoId);
void set_sidebar_mode(EffectList&, AppState&, SidebarMode mode);
void file_browser_loaded(EffectList&, OpenRepos&, RepoId, FileSource source, foundation::Result<std::vector<FileEntry>> result);
void all_files_loaded(EffectList&, OpenRepos&, RepoId, AllFilesSource source, foundation::Result<std::vector<FileEntry>> result);
}

namespace nav {
void viewer(EffectList&, OpenRepos&, RepoId, NavDirection direction);
void global(EffectList&, AppState&, RepoId, NavDirection direction);
}

// 5. Local actions: each produces the one effect of its name with these fields.

namespace actions {
void checkout_branch(EffectList&, RepoId, std::string name);
void checkout_remote_branch(EffectList&, RepoId, std::string remote, std::string branch, std::string local_branch);
void checkout_commit(EffectList&, RepoId, CommitId);
void cherry_pick_commit(EffectList&, RepoId, CommitId, bool commit, std::optional<uint64_t> mainline, std::string summary);
void revert_commit(EffectList&, RepoId, CommitId);
void create_branch(EffectList&, RepoId, std::string name, std::string target);
void create_branch_and_checkout(EffectList&, RepoId, std::string name, std::string target);
void checkout_branch_then_rebase(EffectList&, RepoId, std::string branch, std::string onto);
void checkout_branch_then_reset_hard(EffectList&, RepoId, std::string branch, std::string target);
void checkout_branch_then_fast_forward(EffectList&, RepoId, std::string branch, std::string onto);
/// Also marks the repository's interactive rebase setup as loading for `base`.
void checkout_branch_then_load_interactive_rebase_setup(EffectList&, OpenRepos&, RepoId, std::string branch, std::string base);
void rename_branch(EffectList&, RepoId, std::string old_name, std::string new_name);
void delete_branch(EffectList&, RepoId, std::string name);
void force_delete_branch(EffectList&, RepoId, std::string name);
void delete_branches(EffectList&, RepoId, std::vector<std::string> names, bool force);

void export_patch(EffectList&, RepoId, CommitId, Path dest);
void export_range_patch(EffectList&, RepoId, CommitId from, std::optional<CommitId> to, Path dest);
void apply_patch(EffectList&, RepoId, Path patch);
void add_worktree(EffectList&, RepoId, Path path, std::optional<std::string> reference);
void remove_worktree(EffectList&, RepoId, Path path);
void force_remove_worktree(EffectList&, RepoId, Path path);
void update_submodules(EffectList&, RepoId, std::vector<SubmoduleTrustTarget> approved_sources);
void load_submodule(EffectList&, RepoId, Path path, std::vector<SubmoduleTrustTarget> approved_sources);
void change_submodule_pointer(EffectList&, RepoId, Path path, std::string reference);
void remove_submodule(EffectList&, RepoId, Path path);
void stage_path(EffectList&, RepoId, Path path);
void stage_paths(EffectList&, RepoId, RepoPathList paths);
void unstage_path(EffectList&, RepoId, Path path);
void unstage_paths(EffectList&, RepoId, RepoPathList paths);
void discard_worktree_changes_path(EffectList&, RepoId, Path path);
void discard_worktree_changes_paths(EffectList&, RepoId, std::vector<Path> paths);
void save_worktree_file(EffectList&, RepoId, Path path, std::string contents, bool stage);
void append_gitignore_patterns(EffectList&, RepoId, std::vector<std::string> patterns);
void safe_push_after_commit(EffectList&, RepoId, SafePushAfterCommitContext context);

void rebuild_commit_graph(EffectList&, RepoId, Box<RepoCommandKind> retry);
void merge_ref(EffectList&, RepoId, std::string reference);
void merge_fast_forward(EffectList&, RepoId, std::string reference);
void merge_no_fast_forward(EffectList&, RepoId, std::string reference);
void squash_ref(EffectList&, RepoId, std::string reference);
void set_upstream_branch(EffectList&, RepoId, std::string branch, std::string upstream);
void unset_upstream_branch(EffectList&, RepoId, std::string branch);
void reset(EffectList&, RepoId, std::string target, ResetMode mode);
void rebase(EffectList&, RepoId, std::string onto);
void rebase_continue(EffectList&, RepoId);
void rebase_abort(EffectList&, RepoId);
void merge_abort(EffectList&, RepoId);
void interactive_rebase(EffectList&, RepoId, std::string base, std::vector<InteractiveRebaseEntry> entries);
void interactive_cherry_pick(EffectList&, RepoId, std::vector<InteractiveRebaseEntry> entries);
void create_tag(EffectList&, RepoId, std::string name, std::string target, std::optional<std::string> message, bool annotated);
void delete_tag(EffectList&, RepoId, std::string name);
void add_remote(EffectList&, RepoId, std::string name, std::string url);
void remove_remote(EffectList&, RepoId, std::string name);
void set_remote_url(EffectList&, RepoId, std::string name, std::string url, RemoteUrlKind kind);
void stash(EffectList&, RepoId, std::string message, bool include_untracked);
void apply_stash(EffectList&, RepoId, uint64_t index);
void pop_stash(EffectList&, RepoId, uint64_t index);
void drop_stash(EffectList&, RepoId, uint64_t index);
void checkout_conflict_side(EffectList&, RepoId, Path path, ConflictSide side);
void accept_conflict_deletion(EffectList&, RepoId, Path path);
void checkout_conflict_base(EffectList&, RepoId, Path path);
void launch_mergetool(EffectList&, RepoId, Path path);

// Network commands raise `fetches_in_flight` or `pushes_in_flight` (and `in_flight_rev`) only when the
// repository is open and has an object in `repo_handles`; the effect is produced either way.
void fetch_all(EffectList&, RepoHandles const&, OpenRepos&, RepoId);
void prune_merged_branches(EffectList&, RepoHandles const&, OpenRepos&, RepoId);
void prune_local_tags(EffectList&, RepoHandles const&, OpenRepos&, RepoId);
void pull(EffectList&, RepoHandles const&, OpenRepos&, RepoId, PullMode mode);
void pull_branch(EffectList&, RepoHandles const&, OpenRepos&, RepoId, std::string remote, std::string branch);
void push(EffectList&, RepoHandles const&, OpenRepos&, RepoId);
void force_push(EffectList&, RepoHandles const&, OpenRepos&, RepoId);
void push_after_commit_with_auth(EffectList&, RepoHandles const&, OpenRepos&, RepoId, SafePushAfterCommitTarget target, bool set_upstream,
    std::optional<StagedGitAuth> auth);
void force_push_with_lease(EffectList&, RepoHandles const&, OpenRepos&, RepoId, ForcePushLease lease);
void push_set_upstream(EffectList&, RepoHandles const&, OpenRepos&, RepoId, std::string remote, std::string branch);
void push_branch_to_remote(EffectList&, RepoHandles const&, OpenRepos&, RepoId, std::string remote, std::string local_branch,
    std::string remote_branch, std::optional<StagedGitAuth> auth);
void delete_remote_branch(EffectList&, RepoHandles const&, OpenRepos&, RepoId, std::string remote, std::string branch);
void delete_remote_branches(EffectList&, RepoHandles const&, OpenRepos&, RepoId, std::string remote, std::vector<std::string> branches);
void push_tag(EffectList&, RepoHandles const&, OpenRepos&, RepoId, std::string remote, std::string name, bool force);
void delete_remote_tag(EffectList&, RepoHandles const&, OpenRepos&, RepoId, std::string remote, std::string name);

void clear_activity(EffectList&, AppState&, RepoId);
void load_interactive_rebase_setup(EffectList&, OpenRepos&, RepoId, std::string base);
void open_interactive_cherry_pick_setup(EffectList&, OpenRepos&, RepoId, std::vector<InteractiveRebaseEntry> entries,
    std::vector<std::pair<std::string, uint8_t>> source_colors);
void squash_commits(EffectList&, AppState&, RepoId, CommitId oldest, CommitId expected_head, std::string message, uint64_t count);
void drop_selected_commits(EffectList&, AppState&, RepoId);
void move_selected_commits_down(EffectList&, AppState&, RepoId);
void reword_commit(EffectList&, AppState&, RepoId, CommitId, std::string message);
}

namespace squash {
void prepare_squash(EffectList&, OpenRepos&, RepoId);
void squash_selected_commits(EffectList&, AppState&, RepoId);
void squash_message_preview_loaded(EffectList&, AppState&, RepoId, CommitId oldest, CommitId head, foundation::Result<std::string> result);
void squash_rebase_setup_loaded(EffectList&, AppState&, RepoId, std::string base, CommitId actual_head, std::vector<CommitId> selected_ids,
    CommitId reword_id, std::string message, uint64_t count, foundation::Result<std::vector<InteractiveRebaseEntry>> result);
}

namespace rewrite {
void rewrite_rebase_setup_loaded(EffectList&, AppState&, RepoId, std::string base, CommitId actual_head, HistoryRewrite rewrite,
    foundation::Result<std::vector<InteractiveRebaseEntry>> result);
}

// 6. Clones, worktrees, submodules and commits

namespace clone {
void clone_repo(EffectList&, uint64_t& next_repo_id, AppState&, std::string url, Path dest);
void abort_clone_repo(EffectList&, std::vector<CloneOpState>& clone_ops, Path dest);
void dismiss_clone(EffectList&, AppState&, Path dest);
void clone_repo_progress(EffectList&, std::vector<CloneOpState>& clone_ops, SharedPath dest, std::string line);
}

/// The absolute path of a worktree the repository names (relative paths are taken from its work tree);
/// raises the repository's worktree operations in flight when it is open.
Path worktree_path(OpenRepos&, RepoId, Path path);
/// Closes an open consent prompt and records the submodule trust check now in flight.
void check_submodule_trust(AppState&, RepoId, SubmoduleTrustCheckKind kind);
void add_submodule(EffectList&, OpenRepos&, RepoId, std::string url, Path path, std::optional<std::string> branch, std::optional<std::string> name,
    bool force, std::vector<SubmoduleTrustTarget> approved_sources);
void confirm_submodule_trust_prompt(EffectList&, AppState&);
void run_submodule_operation(EffectList&, OpenRepos&, RepoId, SubmoduleTrustPromptOperation operation,
    std::vector<SubmoduleTrustTarget> approved_sources);
void submodule_trust_checked(EffectList&, AppState&, RepoId, SubmoduleTrustPromptOperation operation,
    foundation::Result<SubmoduleTrustDecision> result);
void commit(EffectList&, OpenRepos&, RepoId, std::string message, bool push_after_commit, std::optional<GitIdentityOverride> identity,
    CommitKind kind);

// 7. Tab groups

namespace tab_groups {
void create_tab_group(EffectList&, AppState&, RepoId, std::string name, TabGroupColor color);
void create_tab_group_with_members(EffectList&, AppState&, std::vector<RepoId> repo_ids, std::string name, TabGroupColor color);
void add_tab_to_group(EffectList&, AppState&, RepoId, TabGroupId);
void remove_tab_from_group(EffectList&, AppState&, RepoId);
void rename_tab_group(EffectList&, std::vector<tab_group::TabGroup>& groups, TabGroupId, std::string name);
void ungroup_tab_group(EffectList&, AppState&, TabGroupId);
}

// 9. Conflict editor: each change needs the repository open with `path` in its editor; most raise `conflict_rev`.

namespace merge_editor {
void set_hide_resolved(EffectList&, OpenRepos&, RepoId, RepoPath path, bool hide_resolved);
void apply_bulk_choice(EffectList&, OpenRepos&, RepoId, RepoPath path, ConflictBulkChoice choice, ConflictBulkScope scope);
/// Fast path the store also calls directly; produces no list.
void set_region_choice_inline(OpenRepos&, RepoId, RepoPath const& path, uint64_t region_index, ConflictRegionChoice choice);
void toggle_region_source(EffectList&, OpenRepos&, RepoId, RepoPath path, uint64_t region_index, MergeSource source);
void replace_region_selection(EffectList&, OpenRepos&, RepoId, RepoPath path, uint64_t region_index, OrderedSelection selection);
void toggle_plan_block_source(EffectList&, OpenRepos&, RepoId, RepoPath path, MergeBlockId block_id, MergeSource source);
void replace_plan_block_selection(EffectList&, OpenRepos&, RepoId, RepoPath path, MergeBlockId block_id, OrderedSelection selection);
void sync_region_resolutions(EffectList&, OpenRepos&, RepoId, RepoPath path, std::vector<ConflictRegionResolutionUpdate> updates);
void apply_autosolve(EffectList&, OpenRepos&, RepoId, RepoPath path, ConflictAutosolveMode mode, bool whitespace_normalize);
/// Fast path the store also calls directly; produces no list.
void reset_resolutions_inline(OpenRepos&, RepoId, RepoPath const& path);
void restructure(EffectList&, OpenRepos&, RepoId, RepoPath path, uint64_t region_index, uint64_t expected_conflict_rev, ConflictRegionEdit edit);
void add_manual_alignment(EffectList&, OpenRepos&, RepoId, RepoPath path, ManualAlignment alignment, uint64_t expected_conflict_rev);
void clear_manual_alignments(EffectList&, OpenRepos&, RepoId, RepoPath path, uint64_t expected_conflict_rev);
}

// 10. Results of tracked operations, clones and finished work

namespace hooks {
/// `generation` is the model's copy-on-write generation (for the operation's output queue).
void started(RepoState&, GitOperationId, std::string label, std::optional<std::string> context, WallTime started_at);
void apply_event(RepoState&, uint64_t generation, GitOperationId, GitOperationEvent event);
/// Drops the operation's oldest output until at most `limit` bytes are kept.
void trim_output_to(GitHookOperation&, uint64_t generation, uint64_t limit);
/// Keeps the output of the operations that ran hooks within the repository's budget, finished operations first.
void enforce_repo_budget(std::vector<GitHookOperation>& operations, uint64_t generation);
/// Keeps at most 200 operations that ran hooks, removing the oldest finished ones.
void trim_history(RepoState&);
}

namespace completions {
void repo_action_finished(EffectList&, AppState&, RepoId, RepoActionKind action, foundation::Result<void> result);
}

void git_operation_finished(EffectList&, RepoHandles&, uint64_t& next_repo_id, AppState&, RepoId, GitOperationId,
    GitOperationOuterOutcome outer_outcome, std::chrono::nanoseconds duration, Box<InternalMsg> message);
void clone_repo_finished(EffectList&, AppState&, std::string url, Path dest, foundation::Result<CommandOutput> result);
void repo_load_finished(EffectList&, RepoHandles&, uint64_t& next_repo_id, AppState&, RepoId, uint64_t load_epoch, Box<InternalMsg> message);
void commit_finished(EffectList&, AppState&, RepoId, foundation::Result<CommitOperationOutcome> result, CommitKind kind);
void safe_push_after_commit_finished(EffectList&, RepoHandles&, AppState&, RepoId, SafePushAfterCommitContext context,
    std::optional<StagedGitAuth> auth, foundation::Result<SafePushAfterCommitDecision> result);
void repo_command_finished(EffectList&, RepoHandles&, uint64_t& next_repo_id, AppState&, RepoId, RepoCommandKind command,
    foundation::Result<CommandOutput> result);

}
