#pragma once

// The repository object of one open repository: the libgit2-backed
// implementation of `GitRepository`. Its operations are defined by area in
// repo/api/*.cpp.
//
// Like the interface, this header only names the records; the files that
// define operations include the record headers they use.

#include "foundation/domain/repo_spec.h"
#include "foundation/services/repository.h"
#include "git-backend/repo/branches.h"
#include "git-backend/repo/handle.h"
#include "git-backend/repo/log/history.h"
#include "git-backend/repo/log/renames.h"
#include "git-backend/repo/status/pipeline.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend {

namespace repo {

/// The libgit2-backed `GitRepository`; one per open repository, shared by every job.
class BackendRepo final : public foundation::GitRepository {
public:
    using CancellationToken = foundation::CancellationToken;
    template<typename T>
    using Result = foundation::Result<T>;

    /// Takes over an opened repository; `spec.workdir` is the canonical work-tree path.
    BackendRepo(libgit::Repository opened, foundation::RepoSpec spec);
    ~BackendRepo() override;

    /// The work-tree path every git command runs in.
    std::filesystem::path const& workdir() const { return m_spec.workdir; }
    /// The thread-safe handle from which operations take their views.
    SharedRepo const& shared() const { return m_shared; }
    /// A view opened afresh from disk, seeing what git commands wrote since.
    Result<RepoView> reopen_repo() const { return m_shared.fresh_view(); }
    /// Set after a successful commit-graph rebuild; git commands then skip the graph.
    bool commit_graph_disabled() const { return m_commit_graph_disabled.load(); }
    void set_commit_graph_disabled(bool value) { m_commit_graph_disabled.store(value); }
    /// What the status pipeline reads and caches for this repository.
    status::StatusContext status_context();

    // --- Identity and history ---

    foundation::RepoSpec const& spec() const override;
    Result<foundation::LogPage> log_history_mode_page(foundation::HistoryMode mode, size_t page_size, std::optional<foundation::LogCursor> const& cursor) override;
    Result<foundation::LogPage> log_history_mode_page_cancellable(foundation::HistoryMode mode, size_t page_size, std::optional<foundation::LogCursor> const& cursor, Token const& token) override;
    Result<foundation::LogPage> log_history_mode_page_streaming(foundation::HistoryMode mode, std::optional<std::string_view> author_filter, size_t page_size, std::optional<foundation::LogCursor> const& cursor, Token const& token, foundation::LogChunkCallback const& on_chunk) override;
    Result<foundation::LogPage> log_solo_page_streaming(std::span<std::string const> ref_names, foundation::HistoryMode mode, std::optional<std::string_view> author_filter, size_t page_size, std::optional<foundation::LogCursor> const& cursor, Token const& token, foundation::LogChunkCallback const& on_chunk) override;
    Result<foundation::LogPage> log_head_page(size_t page_size, std::optional<foundation::LogCursor> const& cursor) override;
    Result<foundation::LogPage> log_head_page_cancellable(size_t page_size, std::optional<foundation::LogCursor> const& cursor, Token const& token) override;
    Result<foundation::LogPage> log_all_branches_page(size_t page_size, std::optional<foundation::LogCursor> const& cursor) override;
    Result<foundation::LogPage> log_all_branches_page_cancellable(size_t page_size, std::optional<foundation::LogCursor> const& cursor, Token const& token) override;
    Result<foundation::LogPage> log_file_page(Path const& path, size_t page_size, std::optional<foundation::LogCursor> const& cursor) override;
    Result<foundation::CommitDetails> commit_details(foundation::CommitId const& id) override;
    Result<std::vector<foundation::CommitFileChange>> diff_range_files(foundation::CommitId const& from, std::optional<foundation::CommitId> const& to) override;
    Result<foundation::ChangeRequestPreview> change_request_preview(std::string_view base, std::string_view head) override;
    Result<std::vector<std::string>> commit_messages(std::span<foundation::CommitId const> ids) override;
    Result<std::vector<foundation::CommitId>> topologically_order_commits(std::span<foundation::CommitId const> ids) override;
    Result<std::vector<foundation::RecentCommitMessage>> recent_commit_messages(size_t count) override;
    Result<std::vector<foundation::ReflogEntry>> reflog_head(size_t count) override;

    // --- Refs ---

    Result<std::string> current_branch() override;
    Result<std::optional<foundation::CommitId>> head_commit_id() override;
    Result<std::vector<foundation::Branch>> list_branches() override;
    Result<std::vector<foundation::Branch>> list_branches_cancellable(Token const& token) override;
    Result<std::vector<foundation::Tag>> list_tags() override;
    Result<std::vector<foundation::Tag>> list_tags_cancellable(Token const& token) override;
    Result<std::vector<foundation::RemoteTag>> list_remote_tags() override;
    Result<std::vector<foundation::RemoteTag>> list_remote_tags_cancellable(Token const& token) override;
    Result<std::vector<foundation::Remote>> list_remotes() override;
    Result<std::vector<foundation::Remote>> list_remotes_cancellable(Token const& token) override;
    Result<std::vector<foundation::RemoteBranch>> list_remote_branches() override;
    Result<std::vector<foundation::RemoteBranch>> list_remote_branches_cancellable(Token const& token) override;
    Result<std::vector<std::pair<std::string, foundation::RefMetadata>>> list_ref_metadata() override;

    // --- Status ---

    Result<foundation::RepoStatus> status() override;
    Result<foundation::RepoStatus> status_cancellable(Token const& token) override;
    Result<std::vector<foundation::FileStatus>> worktree_status() override;
    Result<std::vector<foundation::FileStatus>> worktree_status_cancellable(Token const& token) override;
    Result<std::vector<foundation::FileStatus>> staged_status() override;
    Result<std::vector<foundation::FileStatus>> staged_status_cancellable(Token const& token) override;
    Result<std::optional<foundation::UpstreamDivergence>> upstream_divergence() override;
    Result<std::optional<foundation::UpstreamDivergence>> upstream_divergence_cancellable(Token const& token) override;
    Result<std::vector<foundation::DiffNumstat>> worktree_numstat(bool unstaged) override;

    // --- Diffs ---

    Result<std::string> diff_unified(foundation::DiffTarget const& target) override;
    Result<foundation::Diff> diff_parsed(foundation::DiffTarget const& target) override;
    Result<foundation::Diff> diff_parsed_cancellable(foundation::DiffTarget const& target, Token const& token) override;
    Result<std::optional<foundation::FileDiffText>> diff_file_text(foundation::DiffTarget const& target) override;
    Result<std::optional<Path>> diff_preview_text_file(foundation::DiffTarget const& target, foundation::DiffPreviewTextSide side) override;
    Result<std::optional<foundation::FileDiffImage>> diff_file_image(foundation::DiffTarget const& target) override;

    // --- Conflicts (reading) ---

    Result<std::optional<foundation::ConflictFileStages>> conflict_file_stages(Path const& path) override;
    Result<std::optional<foundation::ConflictSession>> conflict_session(Path const& path) override;

    // --- Branches and checkout ---

    Result<void> create_branch(std::string_view name, foundation::CommitId const& target) override;
    Result<void> rename_branch(std::string_view old_name, std::string_view new_name) override;
    Result<void> delete_branch(std::string_view name) override;
    Result<void> delete_branch_force(std::string_view name) override;
    Result<void> checkout_branch(std::string_view name) override;
    Result<void> checkout_remote_branch(std::string_view remote, std::string_view remote_branch, std::string_view local_branch) override;
    Result<void> checkout_commit(foundation::CommitId const& id) override;

    // --- Cherry-pick and revert ---

    Result<void> cherry_pick(foundation::CommitId const& id) override;
    Result<foundation::CommandOutput> cherry_pick_with_output(foundation::CommitId const& id, bool commit, std::optional<size_t> mainline) override;
    Result<void> revert(foundation::CommitId const& id) override;

    // --- Stashes ---

    Result<void> stash_create(std::string_view message, bool include_untracked) override;
    Result<std::vector<foundation::StashEntry>> stash_list() override;
    Result<void> stash_apply(size_t index) override;
    Result<void> stash_drop(size_t index) override;

    // --- Staging and commits ---

    Result<void> stage(Paths paths) override;
    Result<void> unstage(Paths paths) override;
    Result<void> commit(std::string_view message) override;
    Result<foundation::CommitOperationOutcome> commit_with_outcome(std::string_view message) override;
    Result<void> commit_amend(std::string_view message) override;
    Result<foundation::CommitOperationOutcome> commit_amend_with_outcome(std::string_view message) override;
    Result<foundation::CommitOperationOutcome> commit_with_outcome_and_identity(std::string_view message, std::optional<foundation::GitIdentityOverride> const& identity) override;
    Result<foundation::CommitOperationOutcome> commit_amend_with_outcome_and_identity(std::string_view message, std::optional<foundation::GitIdentityOverride> const& identity) override;
    Result<foundation::CommitOperationOutcome> commit_no_verify_with_outcome(std::string_view message, bool amend, std::optional<foundation::GitIdentityOverride> const& identity) override;

    // --- Rebase and the sequencer ---

    Result<foundation::CommandOutput> rebase_with_output(std::string_view onto) override;
    Result<foundation::CommandOutput> rebase_continue_with_output() override;
    Result<foundation::CommandOutput> rebase_abort_with_output() override;
    Result<std::vector<foundation::InteractiveRebaseEntry>> list_commits_for_interactive_rebase(std::string_view base) override;
    Result<foundation::CommandOutput> interactive_rebase_with_output(std::string_view base, std::span<foundation::InteractiveRebaseEntry const> plan) override;
    Result<foundation::CommandOutput> interactive_cherry_pick_with_output(std::span<foundation::InteractiveRebaseEntry const> plan) override;
    Result<foundation::CommandOutput> merge_abort_with_output() override;
    Result<bool> rebase_in_progress() override;
    Result<foundation::SequencerState> sequencer_state() override;

    // --- Merge, squash and reset ---

    Result<std::optional<std::string>> merge_commit_message() override;
    Result<foundation::CommandOutput> merge_ref_with_output(std::string_view reference) override;
    Result<foundation::CommandOutput> merge_ff_only_with_output(std::string_view reference) override;
    Result<foundation::CommandOutput> merge_no_ff_with_output(std::string_view reference) override;
    Result<bool> can_fast_forward_to(std::string_view reference) override;
    Result<foundation::CommandOutput> squash_ref_with_output(std::string_view reference) override;
    Result<std::string> squash_message_preview(foundation::CommitId const& oldest, foundation::CommitId const& head) override;
    Result<foundation::CommandOutput> squash_commits_with_output(foundation::CommitId const& oldest, foundation::CommitId const& expected_head, std::string_view message) override;
    Result<foundation::CommandOutput> reword_commit_with_output(foundation::CommitId const& id, std::string_view message) override;
    Result<bool> commit_is_on_any_remote(foundation::CommitId const& id) override;
    Result<bool> commit_is_ancestor_of(foundation::CommitId const& ancestor, foundation::CommitId const& descendant) override;
    Result<foundation::CommandOutput> reset_with_output(std::string_view target, foundation::ResetMode mode) override;

    // --- Fetch, pull and push ---

    Result<void> fetch_all() override;
    Result<void> pull(foundation::PullMode mode) override;
    Result<void> push() override;
    Result<void> push_force() override;
    Result<void> push_set_upstream(std::string_view remote, std::string_view branch) override;
    Result<foundation::CommandOutput> fetch_all_with_output() override;
    Result<foundation::CommandOutput> fetch_all_with_output_prune(bool prune) override;
    Result<foundation::CommandOutput> fetch_ref_with_output(std::string_view remote, std::string_view reference) override;
    Result<std::optional<foundation::CommitId>> merge_base(std::string_view first, std::string_view second) override;
    Result<foundation::CommandOutput> pull_with_output(foundation::PullMode mode) override;
    Result<foundation::CommandOutput> push_with_output() override;
    Result<foundation::CommandOutput> push_force_with_output() override;
    Result<foundation::CommandOutput> push_set_upstream_with_output(std::string_view remote, std::string_view branch) override;
    Result<foundation::SafePushAfterCommitDecision> safe_push_after_commit(foundation::SafePushAfterCommitContext const& context) override;
    Result<foundation::CommandOutput> push_after_commit_with_output(foundation::SafePushAfterCommitTarget const& target) override;
    Result<foundation::CommandOutput> push_after_commit_set_upstream_with_output(foundation::SafePushAfterCommitTarget const& target) override;
    Result<foundation::CommandOutput> push_force_with_lease_with_output(foundation::ForcePushLease const& lease) override;
    Result<foundation::CommandOutput> push_branch_to_remote_with_output(std::string_view remote, std::string_view local_branch, std::string_view remote_branch) override;
    Result<foundation::CommandOutput> set_upstream_branch_with_output(std::string_view branch, std::string_view upstream) override;
    Result<foundation::CommandOutput> unset_upstream_branch_with_output(std::string_view branch) override;
    Result<foundation::CommandOutput> delete_remote_branch_with_output(std::string_view remote, std::string_view branch) override;
    Result<foundation::CommandOutput> delete_remote_branches_with_output(std::string_view remote, std::span<std::string const> branches) override;
    Result<foundation::CommandOutput> pull_branch_with_output(std::string_view remote, std::string_view branch) override;

    // --- Tags ---

    Result<foundation::CommandOutput> create_tag_with_output(std::string_view name, std::string_view target, std::optional<std::string_view> message, bool annotated) override;
    Result<foundation::CommandOutput> delete_tag_with_output(std::string_view name) override;
    Result<foundation::CommandOutput> push_tag_with_output(std::string_view remote, std::string_view tag, bool force) override;
    Result<foundation::CommandOutput> delete_remote_tag_with_output(std::string_view remote, std::string_view tag) override;
    Result<foundation::CommandOutput> push_tags_with_output(std::string_view remote) override;
    Result<foundation::CommandOutput> prune_local_tags_with_output() override;

    // --- Remotes and maintenance ---

    Result<foundation::CommandOutput> rebuild_commit_graph_with_output() override;
    Result<foundation::CommandOutput> prune_merged_branches_with_output() override;
    Result<foundation::CommandOutput> add_remote_with_output(std::string_view name, std::string_view url) override;
    Result<foundation::CommandOutput> remove_remote_with_output(std::string_view name) override;
    Result<foundation::CommandOutput> set_remote_url_with_output(std::string_view name, std::string_view url, foundation::RemoteUrlKind kind) override;

    // --- Blame ---

    Result<std::vector<foundation::BlameLine>> blame_file(Path const& path, std::optional<std::string_view> revision) override;
    Result<std::vector<foundation::BlameLine>> blame_worktree_file(Path const& path, foundation::DiffArea area) override;
    Result<std::optional<Path>> resolve_file_path_at_commit(Path const& path, foundation::CommitId const& id) override;

    // --- Conflict resolution ---

    Result<foundation::CommandOutput> checkout_conflict_side(Path const& path, foundation::ConflictSide side) override;
    Result<foundation::CommandOutput> accept_conflict_deletion(Path const& path) override;
    Result<foundation::CommandOutput> checkout_conflict_base(Path const& path) override;
    Result<foundation::MergetoolResult> launch_mergetool(Path const& path) override;

    // --- Patches ---

    Result<foundation::CommandOutput> export_patch_with_output(foundation::CommitId const& id, Path const& destination) override;
    Result<foundation::CommandOutput> export_range_patch_with_output(foundation::CommitId const& from, std::optional<foundation::CommitId> const& to, Path const& destination) override;
    Result<foundation::CommandOutput> apply_patch_with_output(Path const& patch_file) override;
    Result<foundation::CommandOutput> apply_unified_patch_to_index_with_output(std::string_view patch, bool reverse) override;
    Result<foundation::CommandOutput> apply_unified_patch_to_worktree_with_output(std::string_view patch, bool reverse) override;
    Result<void> discard_worktree_changes(Paths paths) override;

    // --- Files and worktrees ---

    Result<std::vector<foundation::FileEntry>> list_worktree_files() override;
    Result<std::vector<foundation::FileEntry>> list_tree_files_at_commit(foundation::CommitId const& id) override;
    Result<std::vector<foundation::Worktree>> list_worktrees() override;
    Result<foundation::CommandOutput> add_worktree_with_output(Path const& path, std::optional<std::string_view> reference) override;
    Result<foundation::CommandOutput> remove_worktree_with_output(Path const& path) override;
    Result<foundation::CommandOutput> force_remove_worktree_with_output(Path const& path) override;

    // --- Submodules ---

    Result<std::vector<foundation::Submodule>> list_submodules() override;
    Result<std::vector<foundation::Submodule>> list_submodules_cancellable(Token const& token) override;
    Result<foundation::SubmoduleDiffSummary> submodule_diff_summary(foundation::DiffTarget const& target) override;
    Result<foundation::SubmoduleTrustDecision> check_submodule_add_trust(std::string_view source_url, Path const& submodule_path) override;
    Result<foundation::SubmoduleTrustDecision> check_submodule_update_trust() override;
    Result<foundation::SubmoduleTrustDecision> check_submodule_load_trust(Path const& submodule_path) override;
    Result<foundation::CommandOutput> add_submodule_with_output(std::string_view source_url, Path const& submodule_path, std::optional<std::string_view> branch, std::optional<std::string_view> name, bool force, std::span<foundation::SubmoduleTrustTarget const> approved) override;
    Result<foundation::CommandOutput> update_submodules_with_output(std::span<foundation::SubmoduleTrustTarget const> approved) override;
    Result<foundation::CommandOutput> load_submodule_with_output(Path const& submodule_path, std::span<foundation::SubmoduleTrustTarget const> approved) override;
    Result<foundation::CommandOutput> change_submodule_pointer_with_output(Path const& submodule_path, std::string_view reference) override;
    Result<foundation::CommandOutput> remove_submodule_with_output(Path const& submodule_path) override;

private:
    // Shared by the operations of one area.
    Result<std::vector<foundation::Branch>> list_branches_impl();
    /// A forced push with lease of the current branch to its upstream (or as git decides).
    Result<foundation::CommandOutput> push_force_impl(bool with_output);
    /// Applies a unified patch text to the index or the work tree through a private temporary file.
    Result<foundation::CommandOutput> apply_unified_patch(std::string_view patch_text, bool reverse, bool to_index);
    /// `git worktree remove`, forced or not.
    Result<foundation::CommandOutput> remove_worktree(Path const& path, bool force);
    /// Where a commit moved or copied the file that had `old_path` before it.
    Result<std::optional<Path>> rename_destination_at_commit(foundation::CommitId const& commit, Path const& old_path);
    /// The tags of every remote, one git run per remote on threads of their own.
    Result<std::vector<foundation::RemoteTag>> list_remote_tags_cancellable_impl(Token const& token);

    foundation::RepoSpec m_spec;
    SharedRepo m_shared;
    status::StatusCaches m_status_caches;
    log::LogCaches m_log_caches;
    branches::BranchConfigCache m_branch_config_cache;
    log::renames::FollowCache m_follow_cache;
    std::atomic<bool> m_commit_graph_disabled { false };
};

}

using repo::BackendRepo;

}
