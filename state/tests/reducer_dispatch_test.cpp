// Every message kind walked through the reducer core: which handler it
// reaches (or which effect the core builds itself, or neither), and whether
// the git-unavailable gate refuses it. The rows restate the dispatch tables
// of the reducer's design, kind by kind.

#include "state/reducer/handler_calls.h"
#include "state/reducer/reduce_inner.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace state;
using state::reducer::HandlerCallRecorder;

namespace {

enum class Gate : uint8_t { Refuses, Passes };

/// Where a message goes: a handler's name, "effect:Kind" for an effect the core builds, or "" for a model-only case.
struct Row {
    Msg message;
    Gate gate;
    std::string_view reaches;
};

constexpr RepoId open_repo { 1 };

template<typename Payload>
Row msg(Payload payload, Gate gate, std::string_view reaches)
{
    return { Msg(std::move(payload)), gate, reaches };
}

template<typename Payload>
Row result(Payload payload, std::string_view reaches)
{
    return { Msg(message::Internal { InternalMsg(std::move(payload)) }), Gate::Passes, reaches };
}

constexpr Gate Y = Gate::Refuses;
constexpr Gate N = Gate::Passes;

std::vector<Row> rows()
{
    using namespace message;
    std::vector<Row> r;
    // Repository, window, authentication and runtime messages
    r.push_back(msg(OpenRepo {}, Y, "open::open_repo_with_mode"));
    r.push_back(msg(OpenRepoFromExternalDrop {}, Y, "open::open_repo_with_mode"));
    r.push_back(msg(RestoreSession {}, Y, "session_restore::restore_session"));
    r.push_back(msg(CloseRepo {}, N, "close::close_repo"));
    r.push_back(msg(CloseRepos {}, N, "close::close_repos"));
    r.push_back(msg(ShowBannerError {}, N, "reducer::show_banner_error"));
    r.push_back(msg(DismissBannerError {}, N, ""));
    r.push_back(msg(MarkSecondaryWindow {}, N, ""));
    r.push_back(msg(MarkMainWindow {}, N, ""));
    r.push_back(msg(DismissFailedOperation {}, N, ""));
    r.push_back(msg(DismissRepoError {}, N, "reducer::dismiss_repo_error"));
    r.push_back(msg(CancelGitOperation {}, N, "reducer::cancel_git_operation"));
    r.push_back(msg(SubmitAuthPrompt {}, N, "reducer::submit_auth_prompt"));
    r.push_back(msg(CancelAuthPrompt {}, N, ""));
    r.push_back(msg(SetGitRuntimeState {}, N, ""));
    r.push_back(msg(SetGitLogSettings {}, N, ""));
    r.push_back(msg(SetDefaultTagType {}, N, ""));
    r.push_back(msg(SetActiveRepo {}, N, "activate::set_active_repo"));
    r.push_back(msg(ReorderRepoTabs {}, N, "tabs::reorder_repo_tabs"));
    r.push_back(msg(ReorderTabGroup {}, N, "reducer::reorder_tab_group"));
    r.push_back(msg(ReloadRepo {}, Y, "watcher::reload_repo"));
    r.push_back(msg(RepoActivated {}, Y, ""));
    r.push_back(msg(RepoExternallyChanged {}, Y, "watcher::repo_externally_changed"));
    r.push_back(msg(RepoWatchDegraded {}, N, "reducer::watch_degraded"));
    // History scope, commit selection and comparison
    r.push_back(msg(SetHistoryScope {}, Y, "history::set_history_scope"));
    r.push_back(msg(SetHistoryAuthorFilter {}, Y, "history::set_history_author_filter"));
    r.push_back(msg(SetHistorySolo {}, Y, "history::set_history_solo"));
    r.push_back(msg(SetFetchPruneDeletedRemoteTrackingBranches {}, N, "repos::set_fetch_prune_deleted_remote_tracking_branches"));
    r.push_back(msg(LoadMoreHistory {}, Y, "history::load_more_history"));
    r.push_back(msg(SelectCommit {}, Y, "selection::select_commit_multi"));
    r.push_back(msg(SelectCommitMulti {}, N, "selection::select_commit_multi"));
    r.push_back(msg(ClearCommitSelection {}, N, "selection::clear_commit_selection"));
    r.push_back(msg(CompareCommitRange {}, Y, "selection::compare_range"));
    r.push_back(msg(CompareWithWorkingTree {}, Y, "selection::compare_range"));
    r.push_back(msg(ClearComparison {}, N, "selection::clear_comparison"));
    r.push_back(msg(MarkForComparison {}, N, "selection::mark_for_comparison"));
    r.push_back(msg(CompareWithMarked {}, Y, "selection::compare_with_marked"));
    r.push_back(msg(ClearComparisonMark {}, N, "selection::clear_comparison_mark"));
    // Diff selection and load requests
    r.push_back(msg(SelectDiff {}, Y, "diff_pane::select_diff"));
    r.push_back(msg(OpenInlineSubmoduleDiff {}, N, "inline_diff::open"));
    r.push_back(msg(SelectInlineSubmoduleDiff {}, N, "inline_diff::select"));
    r.push_back(msg(CloseInlineSubmoduleDiff {}, N, "inline_diff::close"));
    r.push_back(msg(SelectConflictDiff {}, Y, "diff_pane::select_conflict_diff"));
    r.push_back(msg(ClearDiffSelection {}, N, "diff_pane::clear_diff_selection"));
    r.push_back(msg(EnsureSidebarData {}, N, "loads::ensure_sidebar_data"));
    r.push_back(msg(LoadStashes {}, Y, "loads::load_stashes"));
    r.push_back(msg(LoadConflictFile {}, Y, "conflict::load_conflict_file"));
    r.push_back(msg(LoadReflog {}, Y, "loads::load_reflog"));
    r.push_back(msg(LoadRecentCommitMessages {}, Y, "history::load_recent_commit_messages"));
    r.push_back(msg(LoadHoverCommitMessage {}, Y, "history::load_hover_commit_message"));
    r.push_back(msg(LoadCommitMessages {}, Y, "history::load_commit_messages"));
    r.push_back(msg(LoadChangeRequestPreview {}, Y, "change_request::load_change_request_preview"));
    r.push_back(msg(LoadFileHistory {}, Y, "history::load_file_history"));
    r.push_back(msg(LoadBlame {}, Y, "history::load_blame"));
    r.push_back(msg(LoadWorktrees {}, Y, "loads::load_worktrees"));
    r.push_back(msg(LoadWorktreeDirty {}, Y, "worktrees::load_worktree_dirty"));
    r.push_back(msg(SelectWorktreeUncommitted {}, Y, "selection::select_worktree_uncommitted"));
    r.push_back(msg(LoadRefMetadata {}, Y, "loads::load_ref_metadata"));
    r.push_back(msg(LoadSubmodules {}, Y, "loads::load_submodules"));
    r.push_back(msg(LoadTags {}, Y, "loads::load_tags"));
    r.push_back(msg(LoadRemoteTags {}, Y, "loads::load_remote_tags"));
    r.push_back(msg(RefreshBranches {}, Y, "loads::refresh_branches"));
    // File browser, file view and navigation
    r.push_back(msg(LoadFileBrowser {}, Y, "file_browser::load_file_browser"));
    r.push_back(msg(ToggleFileBrowserDir {}, N, "file_browser::toggle_file_browser_dir"));
    r.push_back(msg(SetFileBrowserDirExpandedRecursive {}, N, "file_browser::set_file_browser_dir_expanded_recursive"));
    r.push_back(msg(SetFileBrowserSearch {}, N, "file_browser::set_file_browser_search"));
    r.push_back(msg(RevealFileBrowserPath {}, N, "file_browser::reveal_file_browser_path"));
    r.push_back(msg(SetFileBrowserSource {}, N, "file_browser::set_file_browser_source"));
    r.push_back(msg(OpenFileContent {}, Y, "diff_pane::open_file_content"));
    r.push_back(msg(LoadAllFiles {}, Y, "file_browser::load_all_files"));
    r.push_back(msg(OpenFileEditor {}, Y, "diff_pane::open_file_editor"));
    r.push_back(msg(ExitDiffEditMode {}, N, "diff_pane::exit_diff_edit_mode"));
    r.push_back(msg(OpenFileAtCommitParent {}, Y, "effect:OpenFileAtCommitParent"));
    r.push_back(msg(OpenFileAtCommit {}, Y, "effect:OpenFileAtCommit"));
    r.push_back(msg(BrowseRepositoryAtCommit {}, Y, "file_browser::browse_repository_at_commit"));
    r.push_back(msg(RevealCommit {}, Y, "history::reveal_commit"));
    r.push_back(msg(FinishCommitReveal {}, N, "history::finish_commit_reveal"));
    r.push_back(msg(ResetBrowseToLive {}, Y, "file_browser::reset_browse_to_live"));
    r.push_back(msg(ViewerNavBack {}, Y, "nav::viewer"));
    r.push_back(msg(ViewerNavForward {}, Y, "nav::viewer"));
    r.push_back(msg(GlobalNavBack {}, Y, "nav::global"));
    r.push_back(msg(GlobalNavForward {}, Y, "nav::global"));
    r.push_back(msg(SetSidebarMode {}, N, "file_browser::set_sidebar_mode"));
    // Working-tree patches, branches and checkout
    r.push_back(msg(StageHunk {}, Y, "diff_pane::stage_hunk"));
    r.push_back(msg(UnstageHunk {}, Y, "diff_pane::unstage_hunk"));
    r.push_back(msg(ApplyWorktreePatch {}, Y, "diff_pane::apply_worktree_patch"));
    r.push_back(msg(CheckoutBranch {}, Y, "actions::checkout_branch"));
    r.push_back(msg(CheckoutRemoteBranch {}, Y, "actions::checkout_remote_branch"));
    r.push_back(msg(CheckoutCommit {}, Y, "actions::checkout_commit"));
    r.push_back(msg(CherryPickCommit {}, Y, "actions::cherry_pick_commit"));
    r.push_back(msg(RevertCommit {}, Y, "actions::revert_commit"));
    r.push_back(msg(CreateBranch {}, Y, "actions::create_branch"));
    r.push_back(msg(CreateBranchAndCheckout {}, Y, "actions::create_branch_and_checkout"));
    r.push_back(msg(CheckoutBranchThenRebase {}, Y, "actions::checkout_branch_then_rebase"));
    r.push_back(msg(CheckoutBranchThenResetHard {}, Y, "actions::checkout_branch_then_reset_hard"));
    r.push_back(msg(CheckoutBranchThenFastForward {}, Y, "actions::checkout_branch_then_fast_forward"));
    r.push_back(msg(CheckoutBranchThenLoadInteractiveRebaseSetup {}, Y, "actions::checkout_branch_then_load_interactive_rebase_setup"));
    r.push_back(msg(RenameBranch {}, Y, "actions::rename_branch"));
    r.push_back(msg(DeleteBranch {}, Y, "actions::delete_branch"));
    r.push_back(msg(ForceDeleteBranch {}, Y, "actions::force_delete_branch"));
    r.push_back(msg(DeleteBranches { .names = { "topic" } }, Y, "actions::delete_branches"));
    // Clone, patch, worktree, submodule, staging and commit messages
    r.push_back(msg(CloneRepo {}, Y, "clone::clone_repo"));
    r.push_back(msg(AbortCloneRepo {}, N, "clone::abort_clone_repo"));
    r.push_back(msg(DismissClone {}, N, "clone::dismiss_clone"));
    r.push_back(msg(ExportPatch {}, Y, "actions::export_patch"));
    r.push_back(msg(ExportRangePatch {}, Y, "actions::export_range_patch"));
    r.push_back(msg(ApplyPatch {}, Y, "actions::apply_patch"));
    r.push_back(msg(AddWorktree {}, Y, "actions::add_worktree"));
    r.push_back(msg(RemoveWorktree {}, Y, "actions::remove_worktree"));
    r.push_back(msg(ForceRemoveWorktree {}, Y, "actions::force_remove_worktree"));
    r.push_back(msg(AddSubmodule {}, Y, "effect:CheckSubmoduleAddTrust"));
    r.push_back(msg(AddSubmoduleTrusted {}, N, "reducer::add_submodule"));
    r.push_back(msg(UpdateSubmodules {}, Y, "effect:CheckSubmoduleUpdateTrust"));
    r.push_back(msg(UpdateSubmodulesTrusted {}, N, "actions::update_submodules"));
    r.push_back(msg(LoadSubmodule {}, Y, "effect:CheckSubmoduleLoadTrust"));
    r.push_back(msg(LoadSubmoduleTrusted {}, N, "actions::load_submodule"));
    r.push_back(msg(ConfirmSubmoduleTrustPrompt {}, N, "reducer::confirm_submodule_trust_prompt"));
    r.push_back(msg(CancelSubmoduleTrustPrompt {}, N, ""));
    r.push_back(msg(ChangeSubmodulePointer {}, Y, "actions::change_submodule_pointer"));
    r.push_back(msg(RemoveSubmodule {}, Y, "actions::remove_submodule"));
    r.push_back(msg(StagePath {}, Y, "actions::stage_path"));
    r.push_back(msg(StagePaths {}, Y, "actions::stage_paths"));
    r.push_back(msg(UnstagePath {}, Y, "actions::unstage_path"));
    r.push_back(msg(UnstagePaths {}, Y, "actions::unstage_paths"));
    r.push_back(msg(DiscardWorktreeChangesPath {}, Y, "actions::discard_worktree_changes_path"));
    r.push_back(msg(DiscardWorktreeChangesPaths {}, Y, "actions::discard_worktree_changes_paths"));
    r.push_back(msg(SaveWorktreeFile {}, Y, "actions::save_worktree_file"));
    r.push_back(msg(AppendGitignorePatterns {}, Y, "actions::append_gitignore_patterns"));
    r.push_back(msg(message::Commit {}, Y, "reducer::commit"));
    r.push_back(msg(CommitAmend {}, Y, "reducer::commit"));
    r.push_back(msg(SafePushAfterCommit {}, Y, "actions::safe_push_after_commit"));
    // Tab groups
    r.push_back(msg(CreateTabGroup {}, N, "tab_groups::create_tab_group"));
    r.push_back(msg(CreateTabGroupWithMembers {}, N, "tab_groups::create_tab_group_with_members"));
    r.push_back(msg(ApplyTabGrouping {}, N, "session_restore::restore_tab_groups"));
    r.push_back(msg(AddTabToGroup {}, N, "tab_groups::add_tab_to_group"));
    r.push_back(msg(RemoveTabFromGroup {}, N, "tab_groups::remove_tab_from_group"));
    r.push_back(msg(RenameTabGroup {}, N, "tab_groups::rename_tab_group"));
    r.push_back(msg(SetTabGroupColor {}, N, ""));
    r.push_back(msg(ToggleTabGroupCollapsed {}, N, ""));
    r.push_back(msg(SetTabGroupCollapsed {}, N, ""));
    r.push_back(msg(UngroupTabGroup {}, N, "tab_groups::ungroup_tab_group"));
    // Remote, merge, rebase, history-editing, tag and stash messages
    r.push_back(msg(FetchAll {}, Y, "actions::fetch_all"));
    r.push_back(msg(ClearActivity {}, N, "actions::clear_activity"));
    r.push_back(msg(PruneMergedBranches {}, Y, "actions::prune_merged_branches"));
    r.push_back(msg(PruneLocalTags {}, Y, "actions::prune_local_tags"));
    r.push_back(msg(RebuildCommitGraph { open_repo, RepoCommandKind(repo_command::FetchAll {}) }, Y, "actions::rebuild_commit_graph"));
    r.push_back(msg(Pull {}, Y, "actions::pull"));
    r.push_back(msg(PullBranch {}, Y, "actions::pull_branch"));
    r.push_back(msg(MergeRef {}, Y, "actions::merge_ref"));
    r.push_back(msg(MergeFastForward {}, Y, "actions::merge_fast_forward"));
    r.push_back(msg(MergeNoFastForward {}, Y, "actions::merge_no_fast_forward"));
    r.push_back(msg(SquashRef {}, Y, "actions::squash_ref"));
    r.push_back(msg(Push {}, Y, "actions::push"));
    r.push_back(msg(PushAfterCommit {}, Y, "actions::push_after_commit_with_auth"));
    r.push_back(msg(ForcePush {}, Y, "actions::force_push"));
    r.push_back(msg(ForcePushWithLease {}, Y, "actions::force_push_with_lease"));
    r.push_back(msg(PushSetUpstream {}, Y, "actions::push_set_upstream"));
    r.push_back(msg(PushBranchToRemote {}, Y, "actions::push_branch_to_remote"));
    r.push_back(msg(CreateChangeRequest {}, Y, "change_request::create_change_request"));
    r.push_back(msg(SetUpstreamBranch {}, Y, "actions::set_upstream_branch"));
    r.push_back(msg(UnsetUpstreamBranch {}, Y, "actions::unset_upstream_branch"));
    r.push_back(msg(DeleteRemoteBranch {}, Y, "actions::delete_remote_branch"));
    r.push_back(msg(DeleteRemoteBranches { .branches = { "topic" } }, Y, "actions::delete_remote_branches"));
    r.push_back(msg(Reset {}, Y, "actions::reset"));
    r.push_back(msg(PrepareSquash {}, Y, "squash::prepare_squash"));
    r.push_back(msg(SquashSelectedCommits {}, Y, "squash::squash_selected_commits"));
    r.push_back(msg(SquashCommits {}, Y, "actions::squash_commits"));
    r.push_back(msg(DropSelectedCommits {}, Y, "actions::drop_selected_commits"));
    r.push_back(msg(MoveSelectedCommitsDown {}, Y, "actions::move_selected_commits_down"));
    r.push_back(msg(RewordCommit {}, Y, "actions::reword_commit"));
    r.push_back(msg(Rebase {}, Y, "actions::rebase"));
    r.push_back(msg(RebaseContinue {}, Y, "actions::rebase_continue"));
    r.push_back(msg(RebaseAbort {}, Y, "actions::rebase_abort"));
    r.push_back(msg(LoadInteractiveRebaseSetup {}, N, "actions::load_interactive_rebase_setup"));
    r.push_back(msg(OpenInteractiveCherryPickSetup {}, N, "actions::open_interactive_cherry_pick_setup"));
    r.push_back(msg(InteractiveRebase {}, Y, "actions::interactive_rebase"));
    r.push_back(msg(InteractiveCherryPick {}, Y, "actions::interactive_cherry_pick"));
    r.push_back(msg(CancelInteractiveRebaseSetup {}, N, ""));
    r.push_back(msg(CancelInteractiveCherryPickSetup {}, N, ""));
    r.push_back(msg(MergeAbort {}, Y, "actions::merge_abort"));
    r.push_back(msg(CreateTag {}, Y, "actions::create_tag"));
    r.push_back(msg(DeleteTag {}, Y, "actions::delete_tag"));
    r.push_back(msg(PushTag {}, Y, "actions::push_tag"));
    r.push_back(msg(DeleteRemoteTag {}, Y, "actions::delete_remote_tag"));
    r.push_back(msg(AddRemote {}, Y, "actions::add_remote"));
    r.push_back(msg(RemoveRemote {}, Y, "actions::remove_remote"));
    r.push_back(msg(SetRemoteUrl {}, Y, "actions::set_remote_url"));
    // Conflict resolution
    r.push_back(msg(CheckoutConflictSide {}, Y, "actions::checkout_conflict_side"));
    r.push_back(msg(AcceptConflictDeletion {}, Y, "actions::accept_conflict_deletion"));
    r.push_back(msg(CheckoutConflictBase {}, Y, "actions::checkout_conflict_base"));
    r.push_back(msg(LaunchMergetool {}, Y, "actions::launch_mergetool"));
    r.push_back(msg(RecordConflictAutosolveTelemetry {}, N, ""));
    r.push_back(msg(ConflictSetHideResolved {}, N, "merge_editor::set_hide_resolved"));
    r.push_back(msg(ConflictApplyBulkChoice {}, N, "merge_editor::apply_bulk_choice"));
    r.push_back(msg(ConflictSetRegionChoice {}, N, "merge_editor::set_region_choice_inline"));
    r.push_back(msg(ConflictToggleRegionSource {}, N, "merge_editor::toggle_region_source"));
    r.push_back(msg(ConflictReplaceRegionSelection {}, N, "merge_editor::replace_region_selection"));
    r.push_back(msg(ConflictTogglePlanBlockSource {}, N, "merge_editor::toggle_plan_block_source"));
    r.push_back(msg(ConflictReplacePlanBlockSelection {}, N, "merge_editor::replace_plan_block_selection"));
    r.push_back(msg(ConflictSyncRegionResolutions {}, N, "merge_editor::sync_region_resolutions"));
    r.push_back(msg(ConflictApplyAutosolve {}, N, "merge_editor::apply_autosolve"));
    r.push_back(msg(ConflictResetResolutions {}, N, "merge_editor::reset_resolutions_inline"));
    r.push_back(msg(ConflictSplitRegion {}, N, "merge_editor::restructure"));
    r.push_back(msg(ConflictAddManualAlignment {}, N, "merge_editor::add_manual_alignment"));
    r.push_back(msg(ConflictClearManualAlignments {}, N, "merge_editor::clear_manual_alignments"));
    r.push_back(msg(ConflictJoinRegions {}, N, "merge_editor::restructure"));
    r.push_back(msg(Stash {}, Y, "actions::stash"));
    r.push_back(msg(ApplyStash {}, Y, "actions::apply_stash"));
    r.push_back(msg(PopStash {}, Y, "actions::pop_stash"));
    r.push_back(msg(DropStash {}, Y, "actions::drop_stash"));

    // Job results, never refused
    r.push_back(result(internal::GitOperationStarted { .repo_id = open_repo }, "hooks::started"));
    r.push_back(result(internal::GitOperationEvent { .repo_id = open_repo }, "hooks::apply_event"));
    r.push_back(result(internal::GitOperationFinished { .repo_id = open_repo, .message = Box(InternalMsg(internal::BranchesLoaded {})) },
        "reducer::git_operation_finished"));
    r.push_back(result(internal::SessionPersistFailed {}, "util::handle_session_persist_result"));
    r.push_back(result(internal::CloneRepoProgress {}, "clone::clone_repo_progress"));
    r.push_back(result(internal::CloneRepoFinished {}, "reducer::clone_repo_finished"));
    r.push_back(result(internal::RepoLoadFinished { .repo_id = open_repo, .message = Box(InternalMsg(internal::BranchesLoaded {})) },
        "reducer::repo_load_finished"));
    r.push_back(result(internal::RepoOpenedOk {}, "open::repo_opened_ok"));
    r.push_back(result(internal::RepoOpenedErr {}, "open::repo_opened_err"));
    r.push_back(result(internal::BranchesLoaded {}, "loads::branches_loaded"));
    r.push_back(result(internal::RemotesLoaded {}, "loads::remotes_loaded"));
    r.push_back(result(internal::RemoteBranchesLoaded {}, "loads::remote_branches_loaded"));
    r.push_back(result(internal::WorktreeStatusLoaded {}, "status::worktree_status_loaded"));
    r.push_back(result(internal::StagedStatusLoaded {}, "status::staged_status_loaded"));
    r.push_back(result(internal::StatusLoaded {}, "status::status_loaded"));
    r.push_back(result(internal::HeadBranchLoaded {}, "loads::head_branch_loaded"));
    r.push_back(result(internal::UpstreamDivergenceLoaded {}, "loads::upstream_divergence_loaded"));
    r.push_back(result(internal::LogLoaded {}, "history::log_loaded"));
    r.push_back(result(internal::LogChunkLoaded {}, "history::log_chunk_loaded"));
    r.push_back(result(internal::TagsLoaded {}, "loads::tags_loaded"));
    r.push_back(result(internal::RemoteTagsLoaded {}, "loads::remote_tags_loaded"));
    r.push_back(result(internal::StashesLoaded {}, "loads::stashes_loaded"));
    r.push_back(result(internal::ReflogLoaded {}, "loads::reflog_loaded"));
    r.push_back(result(internal::RecentCommitMessagesLoaded {}, "history::recent_commit_messages_loaded"));
    r.push_back(result(internal::RebaseStateLoaded {}, "sequencer::rebase_state_loaded"));
    r.push_back(result(internal::InteractiveRebaseSetupLoaded {}, "sequencer::interactive_rebase_setup_loaded"));
    r.push_back(result(internal::InteractiveCherryPickMessagesLoaded {}, "sequencer::interactive_cherry_pick_messages_loaded"));
    r.push_back(result(internal::MergeCommitMessageLoaded {}, "sequencer::merge_commit_message_loaded"));
    r.push_back(result(internal::HoverCommitMessageLoaded {}, "history::hover_commit_message_loaded"));
    r.push_back(result(internal::CommitMessagesLoaded {}, "history::commit_messages_loaded"));
    r.push_back(result(internal::ChangeRequestPreviewLoaded {}, "change_request::change_request_preview_loaded"));
    r.push_back(result(internal::FileHistoryLoaded {}, "history::file_history_loaded"));
    r.push_back(result(internal::BlameLoaded {}, "history::blame_loaded"));
    r.push_back(result(internal::ConflictFileLoaded {}, "conflict::conflict_file_loaded"));
    r.push_back(result(internal::WorktreesLoaded {}, "loads::worktrees_loaded"));
    r.push_back(result(internal::WorktreeDirtyLoaded {}, "worktrees::worktree_dirty_loaded"));
    r.push_back(result(internal::RefMetadataLoaded {}, "loads::ref_metadata_loaded"));
    r.push_back(result(internal::SubmodulesLoaded {}, "loads::submodules_loaded"));
    r.push_back(result(internal::FileBrowserLoaded {}, "file_browser::file_browser_loaded"));
    r.push_back(result(internal::AllFilesLoaded {}, "file_browser::all_files_loaded"));
    r.push_back(result(internal::SubmoduleAddTrustChecked {}, "reducer::submodule_trust_checked"));
    r.push_back(result(internal::SubmoduleUpdateTrustChecked {}, "reducer::submodule_trust_checked"));
    r.push_back(result(internal::SubmoduleLoadTrustChecked {}, "reducer::submodule_trust_checked"));
    r.push_back(result(internal::CommitDetailsLoaded {}, "history::commit_details_loaded"));
    r.push_back(result(internal::CommitPushStateLoaded {}, "history::commit_push_state_loaded"));
    r.push_back(result(internal::CommitRevealResolved {}, "history::commit_reveal_resolved"));
    r.push_back(result(internal::RangeFilesLoaded {}, "selection::range_files_loaded"));
    r.push_back(result(internal::WorktreeNumstatLoaded {}, "status::worktree_numstat_loaded"));
    r.push_back(result(internal::SquashMessagePreviewLoaded {}, "squash::squash_message_preview_loaded"));
    r.push_back(result(internal::SquashRebaseSetupLoaded {}, "squash::squash_rebase_setup_loaded"));
    r.push_back(result(internal::RewriteRebaseSetupLoaded {}, "rewrite::rewrite_rebase_setup_loaded"));
    r.push_back(result(internal::DiffLoaded {}, "diff_pane::diff_loaded"));
    r.push_back(result(internal::DiffFileLoaded {}, "diff_pane::diff_file_loaded"));
    r.push_back(result(internal::DiffPreviewTextFileLoaded {}, "diff_pane::diff_preview_text_file_loaded"));
    r.push_back(result(internal::SubmoduleSummaryLoaded {}, "diff_pane::submodule_summary_loaded"));
    r.push_back(result(internal::InlineSubmoduleDiffLoaded {}, "inline_diff::diff_loaded"));
    r.push_back(result(internal::InlineSubmoduleDiffFileLoaded {}, "inline_diff::diff_file_loaded"));
    r.push_back(result(internal::InlineSubmoduleDiffFileImageLoaded {}, "inline_diff::diff_file_image_loaded"));
    r.push_back(result(internal::DiffFileImageLoaded {}, "diff_pane::diff_file_image_loaded"));
    r.push_back(result(internal::RepoActionFinished {}, "completions::repo_action_finished"));
    r.push_back(result(internal::CommitFinished {}, "reducer::commit_finished"));
    r.push_back(result(internal::CommitAmendFinished {}, "reducer::commit_finished"));
    r.push_back(result(internal::SafePushAfterCommitFinished {}, "reducer::safe_push_after_commit_finished"));
    r.push_back(result(internal::RepoCommandFinished { .command = RepoCommandKind(repo_command::FetchAll {}) }, "reducer::repo_command_finished"));
    r.push_back(result(internal::ChangeRequestCreated {}, "change_request::change_request_created"));
    return r;
}

AppState window_with_one_repo(GitRuntimeState git_runtime)
{
    AppState state = AppState::new_window(std::move(git_runtime));
    state.repos.push_back(RepoState::new_opening(open_repo, "/nonexistent/quillmere-dispatch"));
    state.active_repo = open_repo;
    return state;
}

GitRuntimeState git_unavailable()
{
    return { {}, foundation::process::git_executable_availability::Unavailable { "git: not found" } };
}

std::string kind_name(Row const& row)
{
    if (auto const* result = row.message.internal())
        return "Internal/" + std::string(internal_msg_kind_name(result->kind()));
    return std::string(msg_kind_name(row.message.kind()));
}

struct Outcome {
    std::vector<std::string_view> calls;
    std::vector<std::string> effects;
};

Outcome reduce_row(AppState& state, Msg message)
{
    HandlerCallRecorder recorder;
    EffectList effects;
    reducer::RepoHandles handles;
    uint64_t next_repo_id = 2;
    reducer::reduce_inner(effects, handles, next_repo_id, state, std::move(message));
    Outcome outcome { recorder.calls(), {} };
    for (auto const& effect : effects)
        outcome.effects.emplace_back(effect_kind_name(effect.kind()));
    return outcome;
}

}

TEST(ReducerDispatch, EveryKindHasExactlyOneRow)
{
    std::map<std::string, int> seen;
    for (Row const& row : rows())
        ++seen[kind_name(row)];
    for (size_t kind = 0; kind < msg_kind_count; ++kind) {
        if (static_cast<MsgKind>(kind) == MsgKind::Internal)
            continue;
        std::string name(msg_kind_name(static_cast<MsgKind>(kind)));
        EXPECT_EQ(seen[name], 1) << name;
    }
    for (size_t kind = 0; kind < internal_msg_kind_count; ++kind) {
        std::string name = "Internal/" + std::string(internal_msg_kind_name(static_cast<InternalMsgKind>(kind)));
        EXPECT_EQ(seen[name], 1) << name;
    }
}

TEST(ReducerDispatch, EachKindReachesItsHandlerOrEffect)
{
    for (Row& row : rows()) {
        SCOPED_TRACE(kind_name(row));
        AppState state = window_with_one_repo({});
        Outcome outcome = reduce_row(state, std::move(row.message));
        if (row.reaches.starts_with("effect:")) {
            EXPECT_TRUE(outcome.calls.empty());
            EXPECT_EQ(outcome.effects, (std::vector<std::string> { std::string(row.reaches.substr(7)) }));
        } else if (row.reaches.empty()) {
            EXPECT_TRUE(outcome.calls.empty());
            EXPECT_TRUE(outcome.effects.empty());
        } else {
            // Only the outermost call is the case's own; handlers may reduce further messages.
            ASSERT_FALSE(outcome.calls.empty());
            EXPECT_EQ(outcome.calls.front(), row.reaches);
        }
    }
}

TEST(ReducerDispatch, WhileGitIsUnavailableTheGateRefusesExactlyTheRepositoryKinds)
{
    for (Row& row : rows()) {
        SCOPED_TRACE(kind_name(row));
        AppState state = window_with_one_repo(git_unavailable());
        Outcome outcome = reduce_row(state, std::move(row.message));
        if (row.gate == Gate::Passes) {
            if (!row.reaches.empty() && !row.reaches.starts_with("effect:")) {
                ASSERT_FALSE(outcome.calls.empty());
                EXPECT_EQ(outcome.calls.front(), row.reaches);
            }
            continue;
        }
        // A refused message leaves no trace at all.
        EXPECT_TRUE(outcome.calls.empty());
        EXPECT_TRUE(outcome.effects.empty());
        EXPECT_TRUE(state.notifications.empty());
        RepoState const& repo = state.repos.at(0);
        EXPECT_EQ(repo.actions_in_flight, 0u);
        EXPECT_EQ(repo.worktree_ops_in_flight, 0u);
        EXPECT_EQ(repo.action_rev, 0u);
        EXPECT_FALSE(state.pending_submodule_trust_check.has_value());
    }
}
