#pragma once

// A stand-in `GitRepository` for tests of code written against the interface:
// the few operations a test drives answer fixed values, and every other
// operation fails with a `Backend` error naming itself.

#include "foundation/conflict_session/conflict_session.h"
#include "foundation/domain/commit.h"
#include "foundation/domain/diff.h"
#include "foundation/domain/refs.h"
#include "foundation/domain/repo_spec.h"
#include "foundation/domain/status.h"
#include "foundation/services/command.h"
#include "foundation/services/pull_mode.h"
#include "foundation/services/push.h"
#include "foundation/services/rebase.h"
#include "foundation/services/repo_data.h"
#include "foundation/services/repository.h"

#include <fmt/format.h>

#include <functional>

namespace foundation::testing {

class FakeRepository : public GitRepository {
public:
    /// Runs inside each answering operation, before it answers (e.g. to set a token).
    std::function<void()> during_call;
    /// When set, answering operations fail with this error.
    std::optional<Error> fail_with;
    /// How many answering operations ran.
    int calls = 0;

    struct StreamingArgs {
        HistoryMode mode;
        std::optional<std::string> author_filter;
        size_t page_size;
        std::optional<LogCursor> cursor;
        bool token_was_cancelled;
    };
    std::optional<StreamingArgs> streaming_args;
    std::optional<std::string> amended_with;

    RepoSpec const& spec() const override { return m_spec; }

    Result<LogPage> log_history_mode_page(HistoryMode, size_t, std::optional<LogCursor> const&) override { return unused("log_history_mode_page"); }
    Result<LogPage> log_history_mode_page_cancellable(HistoryMode, size_t, std::optional<LogCursor> const&, Token const&) override { return unused("log_history_mode_page_cancellable"); }
    Result<LogPage> log_history_mode_page_streaming(HistoryMode mode, std::optional<std::string_view> author_filter, size_t page_size,
        std::optional<LogCursor> const& cursor, Token const& token, LogChunkCallback const& on_chunk) override
    {
        TRY(step());
        streaming_args = StreamingArgs { mode, author_filter ? std::optional<std::string>(*author_filter) : std::nullopt, page_size, cursor,
            token.is_cancelled() };
        on_chunk(LogChunk { {}, 1 });
        return LogPage { {}, std::nullopt };
    }
    Result<LogPage> log_solo_page_streaming(std::span<std::string const>, HistoryMode, std::optional<std::string_view>, size_t, std::optional<LogCursor> const&, Token const&, LogChunkCallback const&) override { return unused("log_solo_page_streaming"); }
    Result<LogPage> log_head_page(size_t, std::optional<LogCursor> const&) override { return unused("log_head_page"); }
    Result<LogPage> log_head_page_cancellable(size_t, std::optional<LogCursor> const&, Token const&) override { return unused("log_head_page_cancellable"); }
    Result<LogPage> log_all_branches_page(size_t, std::optional<LogCursor> const&) override { return unused("log_all_branches_page"); }
    Result<LogPage> log_all_branches_page_cancellable(size_t, std::optional<LogCursor> const&, Token const&) override { return unused("log_all_branches_page_cancellable"); }
    Result<LogPage> log_file_page(Path const&, size_t, std::optional<LogCursor> const&) override { return unused("log_file_page"); }
    Result<CommitDetails> commit_details(CommitId const&) override { return unused("commit_details"); }
    Result<std::vector<CommitFileChange>> diff_range_files(CommitId const&, std::optional<CommitId> const&) override { return unused("diff_range_files"); }
    Result<ChangeRequestPreview> change_request_preview(std::string_view, std::string_view) override { return unused("change_request_preview"); }
    Result<std::vector<std::string>> commit_messages(std::span<CommitId const>) override { return unused("commit_messages"); }
    Result<std::vector<CommitId>> topologically_order_commits(std::span<CommitId const>) override { return unused("topologically_order_commits"); }
    Result<std::vector<RecentCommitMessage>> recent_commit_messages(size_t) override { return unused("recent_commit_messages"); }
    Result<std::vector<ReflogEntry>> reflog_head(size_t) override { return unused("reflog_head"); }
    Result<std::string> current_branch() override { TRY(step()); return std::string("main"); }
    Result<std::optional<CommitId>> head_commit_id() override { return unused("head_commit_id"); }
    Result<std::vector<Branch>> list_branches() override { return unused("list_branches"); }
    Result<std::vector<Branch>> list_branches_cancellable(Token const&) override { return unused("list_branches_cancellable"); }
    Result<std::vector<Tag>> list_tags() override { return unused("list_tags"); }
    Result<std::vector<Tag>> list_tags_cancellable(Token const&) override { return unused("list_tags_cancellable"); }
    Result<std::vector<RemoteTag>> list_remote_tags() override { return unused("list_remote_tags"); }
    Result<std::vector<RemoteTag>> list_remote_tags_cancellable(Token const&) override { return unused("list_remote_tags_cancellable"); }
    Result<std::vector<Remote>> list_remotes() override { return unused("list_remotes"); }
    Result<std::vector<Remote>> list_remotes_cancellable(Token const&) override { return unused("list_remotes_cancellable"); }
    Result<std::vector<RemoteBranch>> list_remote_branches() override { return unused("list_remote_branches"); }
    Result<std::vector<RemoteBranch>> list_remote_branches_cancellable(Token const&) override { return unused("list_remote_branches_cancellable"); }
    Result<std::vector<std::pair<std::string, RefMetadata>>> list_ref_metadata() override
    {
        TRY(step());
        return std::vector<std::pair<std::string, RefMetadata>> { { "main", RefMetadata { "Ada", 1, "Subject" } } };
    }
    Result<RepoStatus> status() override { return unused("status"); }
    Result<RepoStatus> status_cancellable(Token const&) override { return unused("status_cancellable"); }
    Result<std::vector<FileStatus>> worktree_status() override { return unused("worktree_status"); }
    Result<std::vector<FileStatus>> worktree_status_cancellable(Token const&) override { return unused("worktree_status_cancellable"); }
    Result<std::vector<FileStatus>> staged_status() override { return unused("staged_status"); }
    Result<std::vector<FileStatus>> staged_status_cancellable(Token const&) override { return unused("staged_status_cancellable"); }
    Result<std::optional<UpstreamDivergence>> upstream_divergence() override { return unused("upstream_divergence"); }
    Result<std::optional<UpstreamDivergence>> upstream_divergence_cancellable(Token const&) override { return unused("upstream_divergence_cancellable"); }
    Result<std::vector<DiffNumstat>> worktree_numstat(bool) override { return unused("worktree_numstat"); }
    Result<std::string> diff_unified(DiffTarget const&) override { return unused("diff_unified"); }
    Result<Diff> diff_parsed(DiffTarget const&) override { return unused("diff_parsed"); }
    Result<Diff> diff_parsed_cancellable(DiffTarget const&, Token const&) override { return unused("diff_parsed_cancellable"); }
    Result<std::optional<FileDiffText>> diff_file_text(DiffTarget const& target) override
    {
        TRY(step());
        return FileDiffText { target.path().value_or(""), {}, {}, SharedString("old"), SharedString("new"), 1 };
    }
    Result<std::optional<Path>> diff_preview_text_file(DiffTarget const&, DiffPreviewTextSide side) override
    {
        TRY(step());
        return Path(side == DiffPreviewTextSide::Old ? "old.txt" : "new.txt");
    }
    Result<std::optional<FileDiffImage>> diff_file_image(DiffTarget const&) override
    {
        TRY(step());
        return FileDiffImage { "i.png", std::nullopt, std::string("png") };
    }
    Result<std::optional<ConflictFileStages>> conflict_file_stages(Path const&) override { return unused("conflict_file_stages"); }
    Result<std::optional<ConflictSession>> conflict_session(Path const&) override { return unused("conflict_session"); }
    Result<void> create_branch(std::string_view, CommitId const&) override { return unused("create_branch"); }
    Result<void> rename_branch(std::string_view, std::string_view) override { return unused("rename_branch"); }
    Result<void> delete_branch(std::string_view) override { return unused("delete_branch"); }
    Result<void> delete_branch_force(std::string_view) override { return unused("delete_branch_force"); }
    Result<void> checkout_branch(std::string_view) override { return unused("checkout_branch"); }
    Result<void> checkout_remote_branch(std::string_view, std::string_view, std::string_view) override { return unused("checkout_remote_branch"); }
    Result<void> checkout_commit(CommitId const&) override { return unused("checkout_commit"); }
    Result<void> cherry_pick(CommitId const&) override { return unused("cherry_pick"); }
    Result<CommandOutput> cherry_pick_with_output(CommitId const&, bool, std::optional<size_t>) override { return unused("cherry_pick_with_output"); }
    Result<void> revert(CommitId const&) override { return unused("revert"); }
    Result<void> stash_create(std::string_view, bool) override { return unused("stash_create"); }
    Result<std::vector<StashEntry>> stash_list() override
    {
        TRY(step());
        return std::vector<StashEntry> { StashEntry { 0, CommitId("abc"), "WIP", std::nullopt } };
    }
    Result<void> stash_apply(size_t) override { return unused("stash_apply"); }
    Result<void> stash_drop(size_t) override { return unused("stash_drop"); }
    Result<void> stage(Paths) override { return unused("stage"); }
    Result<void> unstage(Paths) override { return unused("unstage"); }
    Result<void> commit(std::string_view) override { return unused("commit"); }
    Result<CommitOperationOutcome> commit_with_outcome(std::string_view) override { return unused("commit_with_outcome"); }
    Result<void> commit_amend(std::string_view message) override
    {
        TRY(step());
        amended_with = std::string(message);
        return {};
    }
    Result<CommitOperationOutcome> commit_amend_with_outcome(std::string_view) override { return unused("commit_amend_with_outcome"); }
    Result<CommitOperationOutcome> commit_with_outcome_and_identity(std::string_view, std::optional<GitIdentityOverride> const&) override { return unused("commit_with_outcome_and_identity"); }
    Result<CommitOperationOutcome> commit_amend_with_outcome_and_identity(std::string_view, std::optional<GitIdentityOverride> const&) override { return unused("commit_amend_with_outcome_and_identity"); }
    Result<CommitOperationOutcome> commit_no_verify_with_outcome(std::string_view, bool, std::optional<GitIdentityOverride> const&) override { return unused("commit_no_verify_with_outcome"); }
    Result<CommandOutput> rebase_with_output(std::string_view) override { return unused("rebase_with_output"); }
    Result<CommandOutput> rebase_continue_with_output() override { return unused("rebase_continue_with_output"); }
    Result<CommandOutput> rebase_abort_with_output() override { return unused("rebase_abort_with_output"); }
    Result<std::vector<InteractiveRebaseEntry>> list_commits_for_interactive_rebase(std::string_view) override { return unused("list_commits_for_interactive_rebase"); }
    Result<CommandOutput> interactive_rebase_with_output(std::string_view, std::span<InteractiveRebaseEntry const>) override { return unused("interactive_rebase_with_output"); }
    Result<CommandOutput> interactive_cherry_pick_with_output(std::span<InteractiveRebaseEntry const>) override { return unused("interactive_cherry_pick_with_output"); }
    Result<CommandOutput> merge_abort_with_output() override { return unused("merge_abort_with_output"); }
    Result<bool> rebase_in_progress() override { TRY(step()); return true; }
    Result<SequencerState> sequencer_state() override { TRY(step()); return SequencerState::CherryPick; }
    Result<std::optional<std::string>> merge_commit_message() override { TRY(step()); return std::optional<std::string>("Merge x"); }
    Result<CommandOutput> merge_ref_with_output(std::string_view) override { return unused("merge_ref_with_output"); }
    Result<CommandOutput> merge_ff_only_with_output(std::string_view) override { return unused("merge_ff_only_with_output"); }
    Result<CommandOutput> merge_no_ff_with_output(std::string_view) override { return unused("merge_no_ff_with_output"); }
    Result<bool> can_fast_forward_to(std::string_view) override { return unused("can_fast_forward_to"); }
    Result<CommandOutput> squash_ref_with_output(std::string_view) override { return unused("squash_ref_with_output"); }
    Result<std::string> squash_message_preview(CommitId const&, CommitId const&) override { return unused("squash_message_preview"); }
    Result<CommandOutput> squash_commits_with_output(CommitId const&, CommitId const&, std::string_view) override { return unused("squash_commits_with_output"); }
    Result<CommandOutput> reword_commit_with_output(CommitId const&, std::string_view) override { return unused("reword_commit_with_output"); }
    Result<bool> commit_is_on_any_remote(CommitId const&) override { return unused("commit_is_on_any_remote"); }
    Result<bool> commit_is_ancestor_of(CommitId const&, CommitId const&) override { return unused("commit_is_ancestor_of"); }
    Result<CommandOutput> reset_with_output(std::string_view, ResetMode) override { return unused("reset_with_output"); }
    Result<void> fetch_all() override { return unused("fetch_all"); }
    Result<void> pull(PullMode) override { return unused("pull"); }
    Result<void> push() override { return unused("push"); }
    Result<void> push_force() override { return unused("push_force"); }
    Result<void> push_set_upstream(std::string_view, std::string_view) override { return unused("push_set_upstream"); }
    Result<CommandOutput> fetch_all_with_output() override { return unused("fetch_all_with_output"); }
    Result<CommandOutput> fetch_all_with_output_prune(bool) override { return unused("fetch_all_with_output_prune"); }
    Result<CommandOutput> fetch_ref_with_output(std::string_view, std::string_view) override { return unused("fetch_ref_with_output"); }
    Result<std::optional<CommitId>> merge_base(std::string_view, std::string_view) override { return unused("merge_base"); }
    Result<CommandOutput> pull_with_output(PullMode) override { return unused("pull_with_output"); }
    Result<CommandOutput> push_with_output() override { return unused("push_with_output"); }
    Result<CommandOutput> push_force_with_output() override { return unused("push_force_with_output"); }
    Result<CommandOutput> push_set_upstream_with_output(std::string_view, std::string_view) override { return unused("push_set_upstream_with_output"); }
    Result<SafePushAfterCommitDecision> safe_push_after_commit(SafePushAfterCommitContext const&) override { return unused("safe_push_after_commit"); }
    Result<CommandOutput> push_after_commit_with_output(SafePushAfterCommitTarget const&) override { return unused("push_after_commit_with_output"); }
    Result<CommandOutput> push_after_commit_set_upstream_with_output(SafePushAfterCommitTarget const&) override { return unused("push_after_commit_set_upstream_with_output"); }
    Result<CommandOutput> push_force_with_lease_with_output(ForcePushLease const&) override { return unused("push_force_with_lease_with_output"); }
    Result<CommandOutput> push_branch_to_remote_with_output(std::string_view, std::string_view, std::string_view) override { return unused("push_branch_to_remote_with_output"); }
    Result<CommandOutput> set_upstream_branch_with_output(std::string_view, std::string_view) override { return unused("set_upstream_branch_with_output"); }
    Result<CommandOutput> unset_upstream_branch_with_output(std::string_view) override { return unused("unset_upstream_branch_with_output"); }
    Result<CommandOutput> delete_remote_branch_with_output(std::string_view, std::string_view) override { return unused("delete_remote_branch_with_output"); }
    Result<CommandOutput> delete_remote_branches_with_output(std::string_view, std::span<std::string const>) override { return unused("delete_remote_branches_with_output"); }
    Result<CommandOutput> pull_branch_with_output(std::string_view, std::string_view) override { return unused("pull_branch_with_output"); }
    Result<CommandOutput> create_tag_with_output(std::string_view, std::string_view, std::optional<std::string_view>, bool) override { return unused("create_tag_with_output"); }
    Result<CommandOutput> delete_tag_with_output(std::string_view) override { return unused("delete_tag_with_output"); }
    Result<CommandOutput> push_tag_with_output(std::string_view, std::string_view, bool) override { return unused("push_tag_with_output"); }
    Result<CommandOutput> delete_remote_tag_with_output(std::string_view, std::string_view) override { return unused("delete_remote_tag_with_output"); }
    Result<CommandOutput> push_tags_with_output(std::string_view) override { return unused("push_tags_with_output"); }
    Result<CommandOutput> prune_local_tags_with_output() override { return unused("prune_local_tags_with_output"); }
    Result<CommandOutput> rebuild_commit_graph_with_output() override { return unused("rebuild_commit_graph_with_output"); }
    Result<CommandOutput> prune_merged_branches_with_output() override { return unused("prune_merged_branches_with_output"); }
    Result<CommandOutput> add_remote_with_output(std::string_view, std::string_view) override { return unused("add_remote_with_output"); }
    Result<CommandOutput> remove_remote_with_output(std::string_view) override { return unused("remove_remote_with_output"); }
    Result<CommandOutput> set_remote_url_with_output(std::string_view, std::string_view, RemoteUrlKind) override { return unused("set_remote_url_with_output"); }
    Result<std::vector<BlameLine>> blame_file(Path const&, std::optional<std::string_view>) override { return unused("blame_file"); }
    Result<std::vector<BlameLine>> blame_worktree_file(Path const&, DiffArea) override { return unused("blame_worktree_file"); }
    Result<std::optional<Path>> resolve_file_path_at_commit(Path const&, CommitId const&) override { return unused("resolve_file_path_at_commit"); }
    Result<CommandOutput> checkout_conflict_side(Path const&, ConflictSide) override { return unused("checkout_conflict_side"); }
    Result<CommandOutput> accept_conflict_deletion(Path const&) override { return unused("accept_conflict_deletion"); }
    Result<CommandOutput> checkout_conflict_base(Path const&) override { return unused("checkout_conflict_base"); }
    Result<MergetoolResult> launch_mergetool(Path const&) override { return unused("launch_mergetool"); }
    Result<CommandOutput> export_patch_with_output(CommitId const&, Path const&) override { return unused("export_patch_with_output"); }
    Result<CommandOutput> export_range_patch_with_output(CommitId const&, std::optional<CommitId> const&, Path const&) override { return unused("export_range_patch_with_output"); }
    Result<CommandOutput> apply_patch_with_output(Path const&) override { return unused("apply_patch_with_output"); }
    Result<CommandOutput> apply_unified_patch_to_index_with_output(std::string_view, bool) override { return unused("apply_unified_patch_to_index_with_output"); }
    Result<CommandOutput> apply_unified_patch_to_worktree_with_output(std::string_view, bool) override { return unused("apply_unified_patch_to_worktree_with_output"); }
    Result<void> discard_worktree_changes(Paths) override { return unused("discard_worktree_changes"); }
    Result<std::vector<FileEntry>> list_worktree_files() override { return unused("list_worktree_files"); }
    Result<std::vector<FileEntry>> list_tree_files_at_commit(CommitId const&) override { return unused("list_tree_files_at_commit"); }
    Result<std::vector<Worktree>> list_worktrees() override
    {
        TRY(step());
        return std::vector<Worktree> { Worktree { "/w", std::nullopt, std::string("main"), false } };
    }
    Result<CommandOutput> add_worktree_with_output(Path const&, std::optional<std::string_view>) override { return unused("add_worktree_with_output"); }
    Result<CommandOutput> remove_worktree_with_output(Path const&) override { return unused("remove_worktree_with_output"); }
    Result<CommandOutput> force_remove_worktree_with_output(Path const&) override { return unused("force_remove_worktree_with_output"); }
    Result<std::vector<Submodule>> list_submodules() override { return unused("list_submodules"); }
    Result<std::vector<Submodule>> list_submodules_cancellable(Token const&) override { return unused("list_submodules_cancellable"); }
    Result<SubmoduleDiffSummary> submodule_diff_summary(DiffTarget const&) override
    {
        TRY(step());
        SubmoduleDiffSummary summary;
        summary.path = "sub";
        return summary;
    }
    Result<SubmoduleTrustDecision> check_submodule_add_trust(std::string_view, Path const&) override { return unused("check_submodule_add_trust"); }
    Result<SubmoduleTrustDecision> check_submodule_update_trust() override { return unused("check_submodule_update_trust"); }
    Result<SubmoduleTrustDecision> check_submodule_load_trust(Path const&) override { return unused("check_submodule_load_trust"); }
    Result<CommandOutput> add_submodule_with_output(std::string_view, Path const&, std::optional<std::string_view>, std::optional<std::string_view>, bool, std::span<SubmoduleTrustTarget const>) override { return unused("add_submodule_with_output"); }
    Result<CommandOutput> update_submodules_with_output(std::span<SubmoduleTrustTarget const>) override { return unused("update_submodules_with_output"); }
    Result<CommandOutput> load_submodule_with_output(Path const&, std::span<SubmoduleTrustTarget const>) override { return unused("load_submodule_with_output"); }
    Result<CommandOutput> change_submodule_pointer_with_output(Path const&, std::string_view) override { return unused("change_submodule_pointer_with_output"); }
    Result<CommandOutput> remove_submodule_with_output(Path const&) override { return unused("remove_submodule_with_output"); }

private:
    Result<void> step()
    {
        ++calls;
        if (during_call)
            during_call();
        if (fail_with)
            return std::unexpected(*fail_with);
        return {};
    }

    static std::unexpected<Error> unused(std::string_view name)
    {
        return std::unexpected(Error::backend(fmt::format("{} is not used by this test", name)));
    }

    RepoSpec m_spec { "/fake" };
};

}
