#pragma once

// The two interfaces through which everything about a repository is learned
// and changed: `GitBackend` opens a work tree and hands back a `GitRepository`,
// the object of one open repository. The Git backend is the one implementation;
// the store's jobs are the callers.
//
// Conventions of every `GitRepository` operation:
// - It blocks until done; callers run it on worker threads. Any operations may
//   run at once on several threads.
// - `_cancellable` takes a token last and returns `Cancelled` when it finds the
//   token set, before it starts or while it works; a value computed before the
//   token was set is then discarded.
// - `_with_output` runs a git command and returns its `CommandOutput`; a
//   command that fails is an `Error` of kind `Git`.
// - `_streaming` calls its callback on the calling thread with `LogChunk`
//   values, each holding every commit found so far in page order.
// - Names and revisions from the user that start with "-" are refused before
//   any command runs.
//
// This header only names the records; include their headers to use them
// (foundation/domain/{commit,refs,status,diff,repo_spec}.h and
// foundation/services/{repo_data,push,pull_mode,rebase,command}.h and
// foundation/conflict_session/conflict_session.h).
//
// Sections, in slot order: identity and history (1-18), refs (19-33), status
// (34-42), diffs (43-51), conflicts (52-53), branches (54-60), cherry-pick and
// revert (61-63), stashes (64-68), staging and commits (69-78), rebase and
// the sequencer (79-89), merge, squash and reset (90-102), fetch, pull and push
// (103-125), tags (126-131), remotes and maintenance (132-136), blame (137-139),
// conflict resolution (140-143), patches (144-149), files and worktrees
// (150-156), submodules (157-168).

#include "foundation/domain/forward.h"
#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation::conflict_session {
class ConflictSession;
}

namespace foundation {

using conflict_session::ConflictSession;

class GitRepository;

/// Receives the partial results of a streaming history walk.
using LogChunkCallback = std::function<void(LogChunk)>;

/// Opens repositories from work-tree paths.
class GitBackend {
public:
    virtual ~GitBackend() = default;

    /// Slot 1: opens the repository of a work tree.
    virtual Result<std::shared_ptr<GitRepository>> open(std::filesystem::path const& workdir) = 0;
    /// Slot 2: the same, stopping with `Cancelled` once the token is set.
    virtual Result<std::shared_ptr<GitRepository>> open_cancellable(std::filesystem::path const& workdir, CancellationToken const& token) = 0;
};

/// One open repository; shared by every job of that repository on every thread.
class GitRepository {
public:
    virtual ~GitRepository() = default;

    using Path = std::filesystem::path;
    using Paths = std::span<Path const>;
    using Token = CancellationToken;

    // --- Identity and history ---

    /// 1: the identity the repository was opened with; `workdir` is canonical.
    virtual RepoSpec const& spec() const = 0;
    /// 2: one page of history from HEAD in the mode (from every ref in `AllBranches`).
    virtual Result<LogPage> log_history_mode_page(HistoryMode mode, size_t page_size, std::optional<LogCursor> const& cursor) = 0;
    virtual Result<LogPage> log_history_mode_page_cancellable(HistoryMode mode, size_t page_size, std::optional<LogCursor> const& cursor, Token const& token) = 0;
    /// 4: slot 3 restricted to an author (absent or blank keeps all), reporting progress every 120 ms.
    virtual Result<LogPage> log_history_mode_page_streaming(HistoryMode mode, std::optional<std::string_view> author_filter, size_t page_size,
        std::optional<LogCursor> const& cursor, Token const& token, LogChunkCallback const& on_chunk)
        = 0;
    /// 5: like slot 4, walking only from the listed refs.
    virtual Result<LogPage> log_solo_page_streaming(std::span<std::string const> ref_names, HistoryMode mode, std::optional<std::string_view> author_filter,
        size_t page_size, std::optional<LogCursor> const& cursor, Token const& token, LogChunkCallback const& on_chunk)
        = 0;
    /// 6: slot 4 with a token nobody sets and no progress (provided).
    virtual Result<LogPage> log_history_mode_page_filtered(HistoryMode mode, std::optional<std::string_view> author_filter, size_t page_size,
        std::optional<LogCursor> const& cursor);
    /// 7: HEAD's first-parent history.
    virtual Result<LogPage> log_head_page(size_t page_size, std::optional<LogCursor> const& cursor) = 0;
    virtual Result<LogPage> log_head_page_cancellable(size_t page_size, std::optional<LogCursor> const& cursor, Token const& token) = 0;
    /// 9: the history of all branches.
    virtual Result<LogPage> log_all_branches_page(size_t page_size, std::optional<LogCursor> const& cursor) = 0;
    virtual Result<LogPage> log_all_branches_page_cancellable(size_t page_size, std::optional<LogCursor> const& cursor, Token const& token) = 0;
    /// 11: the commits that changed a file, following renames.
    virtual Result<LogPage> log_file_page(Path const& path, size_t page_size, std::optional<LogCursor> const& cursor) = 0;
    /// 12: message, parents, identities and changed files of a commit.
    virtual Result<CommitDetails> commit_details(CommitId const& id) = 0;
    /// 13: files changed from the first commit to the second (to the work tree when absent).
    virtual Result<std::vector<CommitFileChange>> diff_range_files(CommitId const& from, std::optional<CommitId> const& to) = 0;
    /// 14: the commits of base..head and the outcome of a trial merge.
    virtual Result<ChangeRequestPreview> change_request_preview(std::string_view base, std::string_view head) = 0;
    /// 15: the full message of each commit, in the order given.
    virtual Result<std::vector<std::string>> commit_messages(std::span<CommitId const> ids) = 0;
    /// 16: the commits in replay order; a duplicate is an error.
    virtual Result<std::vector<CommitId>> topologically_order_commits(std::span<CommitId const> ids) = 0;
    /// 17: up to `count` (at most 100) distinct recent first-parent messages, newest first.
    virtual Result<std::vector<RecentCommitMessage>> recent_commit_messages(size_t count) = 0;
    /// 18: the newest entries of HEAD's reflog.
    virtual Result<std::vector<ReflogEntry>> reflog_head(size_t count) = 0;

    // --- Refs ---

    /// 19: the checked-out branch's short name; "HEAD" when detached.
    virtual Result<std::string> current_branch() = 0;
    virtual Result<std::string> current_branch_cancellable(Token const& token);
    /// 21: HEAD's commit read afresh; absent on an unborn branch.
    virtual Result<std::optional<CommitId>> head_commit_id() = 0;
    virtual Result<std::vector<Branch>> list_branches() = 0;
    virtual Result<std::vector<Branch>> list_branches_cancellable(Token const& token) = 0;
    virtual Result<std::vector<Tag>> list_tags() = 0;
    virtual Result<std::vector<Tag>> list_tags_cancellable(Token const& token) = 0;
    virtual Result<std::vector<RemoteTag>> list_remote_tags() = 0;
    virtual Result<std::vector<RemoteTag>> list_remote_tags_cancellable(Token const& token) = 0;
    virtual Result<std::vector<Remote>> list_remotes() = 0;
    virtual Result<std::vector<Remote>> list_remotes_cancellable(Token const& token) = 0;
    virtual Result<std::vector<RemoteBranch>> list_remote_branches() = 0;
    virtual Result<std::vector<RemoteBranch>> list_remote_branches_cancellable(Token const& token) = 0;
    /// 32: tip metadata of every local and remote-tracking branch, keyed by short name.
    virtual Result<std::vector<std::pair<std::string, RefMetadata>>> list_ref_metadata() = 0;
    virtual Result<std::vector<std::pair<std::string, RefMetadata>>> list_ref_metadata_cancellable(Token const& token);

    // --- Status ---

    virtual Result<RepoStatus> status() = 0;
    virtual Result<RepoStatus> status_cancellable(Token const& token) = 0;
    virtual Result<std::vector<FileStatus>> worktree_status() = 0;
    virtual Result<std::vector<FileStatus>> worktree_status_cancellable(Token const& token) = 0;
    virtual Result<std::vector<FileStatus>> staged_status() = 0;
    virtual Result<std::vector<FileStatus>> staged_status_cancellable(Token const& token) = 0;
    /// 40: the current branch against its upstream; absent without one.
    virtual Result<std::optional<UpstreamDivergence>> upstream_divergence() = 0;
    virtual Result<std::optional<UpstreamDivergence>> upstream_divergence_cancellable(Token const& token) = 0;
    /// 42: line counts of the unstaged changes (ignoring CR at line ends) when set, of the staged ones when clear.
    virtual Result<std::vector<DiffNumstat>> worktree_numstat(bool unstaged) = 0;

    // --- Diffs ---

    /// 43: the target's unified diff text as git prints it.
    virtual Result<std::string> diff_unified(DiffTarget const& target) = 0;
    virtual Result<Diff> diff_parsed(DiffTarget const& target) = 0;
    virtual Result<Diff> diff_parsed_cancellable(DiffTarget const& target, Token const& token) = 0;
    /// 46: the old and new full texts of the target's one file; absent when it names none.
    virtual Result<std::optional<FileDiffText>> diff_file_text(DiffTarget const& target) = 0;
    virtual Result<std::optional<FileDiffText>> diff_file_text_cancellable(DiffTarget const& target, Token const& token);
    /// 48: a file on disk holding that side's text; absent when the side does not exist.
    virtual Result<std::optional<Path>> diff_preview_text_file(DiffTarget const& target, DiffPreviewTextSide side) = 0;
    virtual Result<std::optional<Path>> diff_preview_text_file_cancellable(DiffTarget const& target, DiffPreviewTextSide side, Token const& token);
    virtual Result<std::optional<FileDiffImage>> diff_file_image(DiffTarget const& target) = 0;
    virtual Result<std::optional<FileDiffImage>> diff_file_image_cancellable(DiffTarget const& target, Token const& token);

    // --- Conflicts (reading) ---

    /// 52: the base, ours and theirs contents from the index stages.
    virtual Result<std::optional<ConflictFileStages>> conflict_file_stages(Path const& path) = 0;
    /// 53: the conflict session of the file; absent when the index holds no conflict for it.
    virtual Result<std::optional<ConflictSession>> conflict_session(Path const& path) = 0;

    // --- Branches and checkout ---

    virtual Result<void> create_branch(std::string_view name, CommitId const& target) = 0;
    virtual Result<void> rename_branch(std::string_view old_name, std::string_view new_name) = 0;
    virtual Result<void> delete_branch(std::string_view name) = 0;
    virtual Result<void> delete_branch_force(std::string_view name) = 0;
    virtual Result<void> checkout_branch(std::string_view name) = 0;
    virtual Result<void> checkout_remote_branch(std::string_view remote, std::string_view remote_branch, std::string_view local_branch) = 0;
    virtual Result<void> checkout_commit(CommitId const& id) = 0;

    // --- Cherry-pick and revert ---

    virtual Result<void> cherry_pick(CommitId const& id) = 0;
    /// 62: with `commit` clear the change is left uncommitted; `mainline` (from 1) picks a merge's parent.
    virtual Result<CommandOutput> cherry_pick_with_output(CommitId const& id, bool commit, std::optional<size_t> mainline) = 0;
    virtual Result<void> revert(CommitId const& id) = 0;

    // --- Stashes ---

    virtual Result<void> stash_create(std::string_view message, bool include_untracked) = 0;
    virtual Result<std::vector<StashEntry>> stash_list() = 0;
    virtual Result<std::vector<StashEntry>> stash_list_cancellable(Token const& token);
    virtual Result<void> stash_apply(size_t index) = 0;
    virtual Result<void> stash_drop(size_t index) = 0;

    // --- Staging and commits ---

    virtual Result<void> stage(Paths paths) = 0;
    virtual Result<void> unstage(Paths paths) = 0;
    virtual Result<void> commit(std::string_view message) = 0;
    virtual Result<CommitOperationOutcome> commit_with_outcome(std::string_view message) = 0;
    virtual Result<void> commit_amend(std::string_view message) = 0;
    virtual Result<CommitOperationOutcome> commit_amend_with_outcome(std::string_view message) = 0;
    virtual Result<CommitOperationOutcome> commit_with_outcome_and_identity(std::string_view message, std::optional<GitIdentityOverride> const& identity) = 0;
    virtual Result<CommitOperationOutcome> commit_amend_with_outcome_and_identity(std::string_view message, std::optional<GitIdentityOverride> const& identity) = 0;
    /// 77: `commit_amend` reported as the command "git commit --amend" (provided).
    virtual Result<CommandOutput> commit_amend_with_output(std::string_view message);
    /// 78: commits, or amends when `amend` is set, with the hooks skipped.
    virtual Result<CommitOperationOutcome> commit_no_verify_with_outcome(std::string_view message, bool amend, std::optional<GitIdentityOverride> const& identity) = 0;

    // --- Rebase and the sequencer ---

    virtual Result<CommandOutput> rebase_with_output(std::string_view onto) = 0;
    virtual Result<CommandOutput> rebase_continue_with_output() = 0;
    virtual Result<CommandOutput> rebase_abort_with_output() = 0;
    /// 82: the non-merge commits of base..HEAD, oldest first, as `Pick` entries.
    virtual Result<std::vector<InteractiveRebaseEntry>> list_commits_for_interactive_rebase(std::string_view base) = 0;
    virtual Result<CommandOutput> interactive_rebase_with_output(std::string_view base, std::span<InteractiveRebaseEntry const> plan) = 0;
    virtual Result<CommandOutput> interactive_cherry_pick_with_output(std::span<InteractiveRebaseEntry const> plan) = 0;
    virtual Result<CommandOutput> merge_abort_with_output() = 0;
    virtual Result<bool> rebase_in_progress() = 0;
    virtual Result<bool> rebase_in_progress_cancellable(Token const& token);
    virtual Result<SequencerState> sequencer_state() = 0;
    virtual Result<SequencerState> sequencer_state_cancellable(Token const& token);

    // --- Merge, squash and reset ---

    /// 90: the prepared merge message without comment lines while a merge is in progress.
    virtual Result<std::optional<std::string>> merge_commit_message() = 0;
    virtual Result<std::optional<std::string>> merge_commit_message_cancellable(Token const& token);
    virtual Result<CommandOutput> merge_ref_with_output(std::string_view reference) = 0;
    virtual Result<CommandOutput> merge_ff_only_with_output(std::string_view reference) = 0;
    virtual Result<CommandOutput> merge_no_ff_with_output(std::string_view reference) = 0;
    virtual Result<bool> can_fast_forward_to(std::string_view reference) = 0;
    virtual Result<CommandOutput> squash_ref_with_output(std::string_view reference) = 0;
    virtual Result<std::string> squash_message_preview(CommitId const& oldest, CommitId const& head) = 0;
    virtual Result<CommandOutput> squash_commits_with_output(CommitId const& oldest, CommitId const& expected_head, std::string_view message) = 0;
    virtual Result<CommandOutput> reword_commit_with_output(CommitId const& id, std::string_view message) = 0;
    virtual Result<bool> commit_is_on_any_remote(CommitId const& id) = 0;
    virtual Result<bool> commit_is_ancestor_of(CommitId const& ancestor, CommitId const& descendant) = 0;
    virtual Result<CommandOutput> reset_with_output(std::string_view target, ResetMode mode) = 0;

    // --- Fetch, pull and push ---

    virtual Result<void> fetch_all() = 0;
    virtual Result<void> pull(PullMode mode) = 0;
    virtual Result<void> push() = 0;
    virtual Result<void> push_force() = 0;
    virtual Result<void> push_set_upstream(std::string_view remote, std::string_view branch) = 0;
    virtual Result<CommandOutput> fetch_all_with_output() = 0;
    virtual Result<CommandOutput> fetch_all_with_output_prune(bool prune) = 0;
    virtual Result<CommandOutput> fetch_ref_with_output(std::string_view remote, std::string_view reference) = 0;
    /// 111: the merge base of two revisions; absent when they have none.
    virtual Result<std::optional<CommitId>> merge_base(std::string_view first, std::string_view second) = 0;
    virtual Result<CommandOutput> pull_with_output(PullMode mode) = 0;
    virtual Result<CommandOutput> push_with_output() = 0;
    virtual Result<CommandOutput> push_force_with_output() = 0;
    virtual Result<CommandOutput> push_set_upstream_with_output(std::string_view remote, std::string_view branch) = 0;
    /// 116: whether the commit just made may be pushed plainly; does not push.
    virtual Result<SafePushAfterCommitDecision> safe_push_after_commit(SafePushAfterCommitContext const& context) = 0;
    virtual Result<CommandOutput> push_after_commit_with_output(SafePushAfterCommitTarget const& target) = 0;
    virtual Result<CommandOutput> push_after_commit_set_upstream_with_output(SafePushAfterCommitTarget const& target) = 0;
    virtual Result<CommandOutput> push_force_with_lease_with_output(ForcePushLease const& lease) = 0;
    virtual Result<CommandOutput> push_branch_to_remote_with_output(std::string_view remote, std::string_view local_branch, std::string_view remote_branch) = 0;
    virtual Result<CommandOutput> set_upstream_branch_with_output(std::string_view branch, std::string_view upstream) = 0;
    virtual Result<CommandOutput> unset_upstream_branch_with_output(std::string_view branch) = 0;
    virtual Result<CommandOutput> delete_remote_branch_with_output(std::string_view remote, std::string_view branch) = 0;
    virtual Result<CommandOutput> delete_remote_branches_with_output(std::string_view remote, std::span<std::string const> branches) = 0;
    virtual Result<CommandOutput> pull_branch_with_output(std::string_view remote, std::string_view branch) = 0;

    // --- Tags ---

    virtual Result<CommandOutput> create_tag_with_output(std::string_view name, std::string_view target, std::optional<std::string_view> message, bool annotated) = 0;
    virtual Result<CommandOutput> delete_tag_with_output(std::string_view name) = 0;
    virtual Result<CommandOutput> push_tag_with_output(std::string_view remote, std::string_view tag, bool force) = 0;
    virtual Result<CommandOutput> delete_remote_tag_with_output(std::string_view remote, std::string_view tag) = 0;
    virtual Result<CommandOutput> push_tags_with_output(std::string_view remote) = 0;
    virtual Result<CommandOutput> prune_local_tags_with_output() = 0;

    // --- Remotes and maintenance ---

    virtual Result<CommandOutput> rebuild_commit_graph_with_output() = 0;
    virtual Result<CommandOutput> prune_merged_branches_with_output() = 0;
    virtual Result<CommandOutput> add_remote_with_output(std::string_view name, std::string_view url) = 0;
    virtual Result<CommandOutput> remove_remote_with_output(std::string_view name) = 0;
    virtual Result<CommandOutput> set_remote_url_with_output(std::string_view name, std::string_view url, RemoteUrlKind kind) = 0;

    // --- Blame ---

    /// 137: one entry per line of the file at the revision (HEAD when absent).
    virtual Result<std::vector<BlameLine>> blame_file(Path const& path, std::optional<std::string_view> revision) = 0;
    virtual Result<std::vector<BlameLine>> blame_worktree_file(Path const& path, DiffArea area) = 0;
    /// 139: the file's path at the commit, following renames; absent when it did not exist.
    virtual Result<std::optional<Path>> resolve_file_path_at_commit(Path const& path, CommitId const& id) = 0;

    // --- Conflict resolution ---

    virtual Result<CommandOutput> checkout_conflict_side(Path const& path, ConflictSide side) = 0;
    virtual Result<CommandOutput> accept_conflict_deletion(Path const& path) = 0;
    virtual Result<CommandOutput> checkout_conflict_base(Path const& path) = 0;
    virtual Result<MergetoolResult> launch_mergetool(Path const& path) = 0;

    // --- Patches ---

    virtual Result<CommandOutput> export_patch_with_output(CommitId const& id, Path const& destination) = 0;
    virtual Result<CommandOutput> export_range_patch_with_output(CommitId const& from, std::optional<CommitId> const& to, Path const& destination) = 0;
    virtual Result<CommandOutput> apply_patch_with_output(Path const& patch_file) = 0;
    virtual Result<CommandOutput> apply_unified_patch_to_index_with_output(std::string_view patch, bool reverse) = 0;
    virtual Result<CommandOutput> apply_unified_patch_to_worktree_with_output(std::string_view patch, bool reverse) = 0;
    /// 149: returns the paths to their state in the index.
    virtual Result<void> discard_worktree_changes(Paths paths) = 0;

    // --- Files and worktrees ---

    virtual Result<std::vector<FileEntry>> list_worktree_files() = 0;
    virtual Result<std::vector<FileEntry>> list_tree_files_at_commit(CommitId const& id) = 0;
    virtual Result<std::vector<Worktree>> list_worktrees() = 0;
    virtual Result<std::vector<Worktree>> list_worktrees_cancellable(Token const& token);
    virtual Result<CommandOutput> add_worktree_with_output(Path const& path, std::optional<std::string_view> reference) = 0;
    virtual Result<CommandOutput> remove_worktree_with_output(Path const& path) = 0;
    virtual Result<CommandOutput> force_remove_worktree_with_output(Path const& path) = 0;

    // --- Submodules ---

    virtual Result<std::vector<Submodule>> list_submodules() = 0;
    virtual Result<std::vector<Submodule>> list_submodules_cancellable(Token const& token) = 0;
    virtual Result<SubmoduleDiffSummary> submodule_diff_summary(DiffTarget const& target) = 0;
    virtual Result<SubmoduleDiffSummary> submodule_diff_summary_cancellable(DiffTarget const& target, Token const& token);
    virtual Result<SubmoduleTrustDecision> check_submodule_add_trust(std::string_view source_url, Path const& submodule_path) = 0;
    virtual Result<SubmoduleTrustDecision> check_submodule_update_trust() = 0;
    virtual Result<SubmoduleTrustDecision> check_submodule_load_trust(Path const& submodule_path) = 0;
    virtual Result<CommandOutput> add_submodule_with_output(std::string_view source_url, Path const& submodule_path, std::optional<std::string_view> branch,
        std::optional<std::string_view> name, bool force, std::span<SubmoduleTrustTarget const> approved)
        = 0;
    virtual Result<CommandOutput> update_submodules_with_output(std::span<SubmoduleTrustTarget const> approved) = 0;
    virtual Result<CommandOutput> load_submodule_with_output(Path const& submodule_path, std::span<SubmoduleTrustTarget const> approved) = 0;
    virtual Result<CommandOutput> change_submodule_pointer_with_output(Path const& submodule_path, std::string_view reference) = 0;
    virtual Result<CommandOutput> remove_submodule_with_output(Path const& submodule_path) = 0;
};

}
