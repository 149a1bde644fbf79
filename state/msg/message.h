#pragma once

// The messages a window's store accepts: one for every user intent, the
// file monitor's two reports and, in the last variant, a job's result.
// The declaration order is fixed: the worker picks some kinds by it.

#include "state/model/pane_types.h"
#include "state/model/settings.h"
#include "state/msg/box.h"
#include "state/msg/closed_value.h"
#include "state/msg/change_request.h"
#include "state/msg/effect.h"
#include "state/msg/internal_msg.h"
#include "state/msg/message_types.h"
#include "state/msg/record_types.h"
#include "state/msg/repo_command_kind.h"
#include "state/msg/repo_external_change.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace state {

namespace message {

struct OpenRepo {
    std::filesystem::path value;
};
struct OpenRepoFromExternalDrop {
    std::filesystem::path value;
};
struct RestoreSession {
    std::vector<std::filesystem::path> open_repos;
    std::optional<std::filesystem::path> active_repo;
    std::optional<::state::RestoredTabGroups> tab_groups;
};
struct CloseRepo {
    ::state::RepoId repo_id;
};
struct CloseRepos {
    std::vector<::state::RepoId> repo_ids;
    std::optional<::state::RepoId> activate_after;
};
struct ShowBannerError {
    std::optional<::state::RepoId> repo_id;
    std::string message;
};
struct DismissBannerError { };
struct MarkSecondaryWindow { };
struct MarkMainWindow { };
struct DismissFailedOperation { };
struct DismissRepoError {
    ::state::RepoId repo_id;
};
struct CancelGitOperation {
    ::state::RepoId repo_id;
    ::state::GitOperationId operation_id;
};
struct SubmitAuthPrompt {
    std::optional<std::string> username;
    std::string secret;
};
struct CancelAuthPrompt { };
struct SetGitRuntimeState {
    ::state::GitRuntimeState value;
};
struct SetGitLogSettings {
    bool show_history_tags = false;
    ::state::GitLogTagFetchMode tag_fetch_mode;
};
struct SetDefaultTagType {
    ::state::DefaultTagType value;
};
struct SetActiveRepo {
    ::state::RepoId repo_id;
};
struct ReorderRepoTabs {
    ::state::RepoId repo_id;
    std::optional<::state::RepoId> insert_before;
};
struct ReorderTabGroup {
    ::state::TabGroupId group_id;
    std::optional<::state::RepoId> insert_before;
};
struct ReloadRepo {
    ::state::RepoId repo_id;
};
struct RepoActivated {
    ::state::RepoId repo_id;
};
struct RepoExternallyChanged {
    ::state::RepoId repo_id;
    ::state::RepoExternalChange change;
};
struct RepoWatchDegraded {
    ::state::RepoId repo_id;
    ::state::RepoWatchDegradedReason reason;
};
struct SetHistoryScope {
    ::state::RepoId repo_id;
    ::state::HistoryMode scope;
};
struct SetHistoryAuthorFilter {
    ::state::RepoId repo_id;
    std::optional<std::string> author;
};
struct SetHistorySolo {
    ::state::RepoId repo_id;
    std::vector<std::string> refs;
};
struct SetFetchPruneDeletedRemoteTrackingBranches {
    ::state::RepoId repo_id;
    bool enabled = false;
};
struct LoadMoreHistory {
    ::state::RepoId repo_id;
};
struct SelectCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
};
struct SelectCommitMulti {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    ::state::CommitSelectMode mode;
    std::optional<uint64_t> clicked_index;
    std::optional<std::vector<::state::CommitId>> visible_order;
};
struct ClearCommitSelection {
    ::state::RepoId repo_id;
};
struct CompareCommitRange {
    ::state::RepoId repo_id;
    ::state::CommitId from;
    ::state::CommitId to;
    std::string from_label;
    std::string to_label;
};
struct CompareWithWorkingTree {
    ::state::RepoId repo_id;
    ::state::CommitId from;
    std::string from_label;
};
struct ClearComparison {
    ::state::RepoId repo_id;
};
struct MarkForComparison {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::string label;
};
struct CompareWithMarked {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::string label;
};
struct ClearComparisonMark {
    ::state::RepoId repo_id;
};
struct SelectDiff {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
};
struct OpenInlineSubmoduleDiff {
    ::state::RepoId repo_id;
    ::state::ForeignDiffOrigin origin;
    std::filesystem::path submodule_repo_path;
    std::filesystem::path parent_submodule_path;
    std::vector<::state::InlineSubmoduleDiffEntry> entries;
    uint64_t selected_ix = 0;
};
struct SelectInlineSubmoduleDiff {
    ::state::RepoId repo_id;
    uint64_t selected_ix = 0;
};
struct CloseInlineSubmoduleDiff {
    ::state::RepoId repo_id;
};
struct SelectConflictDiff {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct ClearDiffSelection {
    ::state::RepoId repo_id;
};
struct EnsureSidebarData {
    ::state::RepoId repo_id;
    ::state::SidebarDataRequest request;
};
struct LoadStashes {
    ::state::RepoId repo_id;
};
struct LoadConflictFile {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    ::state::ConflictFileLoadMode mode;
};
struct LoadReflog {
    ::state::RepoId repo_id;
};
struct LoadRecentCommitMessages {
    ::state::RepoId repo_id;
    uint64_t limit = 0;
};
struct LoadHoverCommitMessage {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
};
struct LoadCommitMessages {
    ::state::RepoId repo_id;
    std::vector<::state::CommitId> ids;
};
struct LoadChangeRequestPreview {
    ::state::RepoId repo_id;
    std::string base;
    std::string head;
};
struct LoadFileHistory {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    uint64_t limit = 0;
};
struct LoadBlame {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    ::state::BlameSource source;
};
struct LoadWorktrees {
    ::state::RepoId repo_id;
};
struct LoadWorktreeDirty {
    ::state::RepoId repo_id;
};
struct SelectWorktreeUncommitted {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct LoadRefMetadata {
    ::state::RepoId repo_id;
};
struct LoadSubmodules {
    ::state::RepoId repo_id;
};
struct LoadTags {
    ::state::RepoId repo_id;
};
struct LoadRemoteTags {
    ::state::RepoId repo_id;
};
struct RefreshBranches {
    ::state::RepoId repo_id;
};
struct LoadFileBrowser {
    ::state::RepoId repo_id;
    ::state::FileSource source;
};
struct ToggleFileBrowserDir {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct SetFileBrowserDirExpandedRecursive {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    bool expanded = false;
};
struct SetFileBrowserSearch {
    ::state::RepoId repo_id;
    std::string query;
};
struct RevealFileBrowserPath {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct SetFileBrowserSource {
    ::state::RepoId repo_id;
    ::state::FileSource source;
};
struct OpenFileContent {
    ::state::RepoId repo_id;
    ::state::FileSource source;
    std::filesystem::path path;
};
struct LoadAllFiles {
    ::state::RepoId repo_id;
    ::state::AllFilesSource source;
};
struct OpenFileEditor {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct ExitDiffEditMode {
    ::state::RepoId repo_id;
};
struct OpenFileAtCommitParent {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::filesystem::path path;
};
struct OpenFileAtCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::filesystem::path path;
};
struct BrowseRepositoryAtCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
};
struct RevealCommit {
    ::state::RepoId repo_id;
    ::state::CommitId reference;
};
struct FinishCommitReveal {
    ::state::RepoId repo_id;
};
struct ResetBrowseToLive {
    ::state::RepoId repo_id;
};
struct ViewerNavBack {
    ::state::RepoId repo_id;
};
struct ViewerNavForward {
    ::state::RepoId repo_id;
};
struct GlobalNavBack {
    ::state::RepoId repo_id;
};
struct GlobalNavForward {
    ::state::RepoId repo_id;
};
struct SetSidebarMode {
    ::state::SidebarMode mode;
};
struct StageHunk {
    ::state::RepoId repo_id;
    std::string patch;
};
struct UnstageHunk {
    ::state::RepoId repo_id;
    std::string patch;
};
struct ApplyWorktreePatch {
    ::state::RepoId repo_id;
    std::string patch;
    bool reverse = false;
};
struct CheckoutBranch {
    ::state::RepoId repo_id;
    std::string name;
};
struct CheckoutRemoteBranch {
    ::state::RepoId repo_id;
    std::string remote;
    std::string branch;
    std::string local_branch;
};
struct CheckoutCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
};
struct CherryPickCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    bool commit = false;
    std::optional<uint64_t> mainline;
    std::string summary;
};
struct RevertCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
};
struct CreateBranch {
    ::state::RepoId repo_id;
    std::string name;
    std::string target;
};
struct CreateBranchAndCheckout {
    ::state::RepoId repo_id;
    std::string name;
    std::string target;
};
struct CheckoutBranchThenRebase {
    ::state::RepoId repo_id;
    std::string branch;
    std::string onto;
};
struct CheckoutBranchThenResetHard {
    ::state::RepoId repo_id;
    std::string branch;
    std::string target;
};
struct CheckoutBranchThenFastForward {
    ::state::RepoId repo_id;
    std::string branch;
    std::string onto;
};
struct CheckoutBranchThenLoadInteractiveRebaseSetup {
    ::state::RepoId repo_id;
    std::string branch;
    std::string base;
};
struct RenameBranch {
    ::state::RepoId repo_id;
    std::string old_name;
    std::string new_name;
};
struct DeleteBranch {
    ::state::RepoId repo_id;
    std::string name;
};
struct ForceDeleteBranch {
    ::state::RepoId repo_id;
    std::string name;
};
struct DeleteBranches {
    ::state::RepoId repo_id;
    std::vector<std::string> names;
    bool force = false;
};
struct CloneRepo {
    std::string url;
    std::filesystem::path dest;
};
struct AbortCloneRepo {
    std::filesystem::path dest;
};
struct DismissClone {
    std::filesystem::path dest;
};
struct ExportPatch {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::filesystem::path dest;
};
struct ExportRangePatch {
    ::state::RepoId repo_id;
    ::state::CommitId from;
    std::optional<::state::CommitId> to;
    std::filesystem::path dest;
};
struct ApplyPatch {
    ::state::RepoId repo_id;
    std::filesystem::path patch;
};
struct AddWorktree {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    std::optional<std::string> reference;
};
struct RemoveWorktree {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct ForceRemoveWorktree {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct AddSubmodule {
    ::state::RepoId repo_id;
    std::string url;
    std::filesystem::path path;
    std::optional<std::string> branch;
    std::optional<std::string> name;
    bool force = false;
};
struct AddSubmoduleTrusted {
    ::state::RepoId repo_id;
    std::string url;
    std::filesystem::path path;
    std::optional<std::string> branch;
    std::optional<std::string> name;
    bool force = false;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
};
struct UpdateSubmodules {
    ::state::RepoId repo_id;
};
struct UpdateSubmodulesTrusted {
    ::state::RepoId repo_id;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
};
struct LoadSubmodule {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct LoadSubmoduleTrusted {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
};
struct ConfirmSubmoduleTrustPrompt { };
struct CancelSubmoduleTrustPrompt { };
struct ChangeSubmodulePointer {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    std::string reference;
};
struct RemoveSubmodule {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct StagePath {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct StagePaths {
    ::state::RepoId repo_id;
    ::state::RepoPathList paths;
};
struct UnstagePath {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct UnstagePaths {
    ::state::RepoId repo_id;
    ::state::RepoPathList paths;
};
struct DiscardWorktreeChangesPath {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct DiscardWorktreeChangesPaths {
    ::state::RepoId repo_id;
    std::vector<std::filesystem::path> paths;
};
struct SaveWorktreeFile {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    std::string contents;
    bool stage = false;
};
struct AppendGitignorePatterns {
    ::state::RepoId repo_id;
    std::vector<std::string> patterns;
};
struct Commit {
    ::state::RepoId repo_id;
    std::string message;
    bool push_after_commit = false;
    std::optional<::state::GitIdentityOverride> identity;
};
struct CommitAmend {
    ::state::RepoId repo_id;
    std::string message;
    bool push_after_commit = false;
    std::optional<::state::GitIdentityOverride> identity;
};
struct SafePushAfterCommit {
    ::state::RepoId repo_id;
    ::state::SafePushAfterCommitContext context;
};
struct CreateTabGroup {
    ::state::RepoId repo_id;
    std::string name;
    ::state::TabGroupColor color;
};
struct CreateTabGroupWithMembers {
    std::vector<::state::RepoId> repo_ids;
    std::string name;
    ::state::TabGroupColor color;
};
struct ApplyTabGrouping {
    ::state::RestoredTabGroups grouping;
};
struct AddTabToGroup {
    ::state::RepoId repo_id;
    ::state::TabGroupId group_id;
};
struct RemoveTabFromGroup {
    ::state::RepoId repo_id;
};
struct RenameTabGroup {
    ::state::TabGroupId group_id;
    std::string name;
};
struct SetTabGroupColor {
    ::state::TabGroupId group_id;
    ::state::TabGroupColor color;
};
struct ToggleTabGroupCollapsed {
    ::state::TabGroupId group_id;
};
struct SetTabGroupCollapsed {
    ::state::TabGroupId group_id;
    bool collapsed = false;
};
struct UngroupTabGroup {
    ::state::TabGroupId group_id;
};
struct FetchAll {
    ::state::RepoId repo_id;
};
struct ClearActivity {
    ::state::RepoId repo_id;
};
struct PruneMergedBranches {
    ::state::RepoId repo_id;
};
struct PruneLocalTags {
    ::state::RepoId repo_id;
};
struct RebuildCommitGraph {
    ::state::RepoId repo_id;
    Box<::state::RepoCommandKind> retry;
};
struct Pull {
    ::state::RepoId repo_id;
    ::state::PullMode mode;
};
struct PullBranch {
    ::state::RepoId repo_id;
    std::string remote;
    std::string branch;
};
struct MergeRef {
    ::state::RepoId repo_id;
    std::string reference;
};
struct MergeFastForward {
    ::state::RepoId repo_id;
    std::string reference;
};
struct MergeNoFastForward {
    ::state::RepoId repo_id;
    std::string reference;
};
struct SquashRef {
    ::state::RepoId repo_id;
    std::string reference;
};
struct Push {
    ::state::RepoId repo_id;
};
struct PushAfterCommit {
    ::state::RepoId repo_id;
    ::state::SafePushAfterCommitTarget target;
    bool set_upstream = false;
};
struct ForcePush {
    ::state::RepoId repo_id;
};
struct ForcePushWithLease {
    ::state::RepoId repo_id;
    ::state::ForcePushLease lease;
};
struct PushSetUpstream {
    ::state::RepoId repo_id;
    std::string remote;
    std::string branch;
};
struct PushBranchToRemote {
    ::state::RepoId repo_id;
    std::string remote;
    std::string local_branch;
    std::string remote_branch;
    std::optional<::state::StagedGitAuth> auth;
};
struct CreateChangeRequest {
    ::state::RepoId repo_id;
    std::optional<::state::ChangeRequestPush> push;
    ::state::ChangeRequestSession session;
    ::state::NewChangeRequest request;
    std::optional<::state::StagedGitAuth> auth;
};
struct SetUpstreamBranch {
    ::state::RepoId repo_id;
    std::string branch;
    std::string upstream;
};
struct UnsetUpstreamBranch {
    ::state::RepoId repo_id;
    std::string branch;
};
struct DeleteRemoteBranch {
    ::state::RepoId repo_id;
    std::string remote;
    std::string branch;
};
struct DeleteRemoteBranches {
    ::state::RepoId repo_id;
    std::string remote;
    std::vector<std::string> branches;
};
struct Reset {
    ::state::RepoId repo_id;
    std::string target;
    ::state::ResetMode mode;
};
struct PrepareSquash {
    ::state::RepoId repo_id;
};
struct SquashSelectedCommits {
    ::state::RepoId repo_id;
};
struct SquashCommits {
    ::state::RepoId repo_id;
    ::state::CommitId oldest;
    ::state::CommitId expected_head;
    std::string message;
    uint64_t count = 0;
};
struct DropSelectedCommits {
    ::state::RepoId repo_id;
};
struct MoveSelectedCommitsDown {
    ::state::RepoId repo_id;
};
struct RewordCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::string message;
};
struct Rebase {
    ::state::RepoId repo_id;
    std::string onto;
};
struct RebaseContinue {
    ::state::RepoId repo_id;
};
struct RebaseAbort {
    ::state::RepoId repo_id;
};
struct LoadInteractiveRebaseSetup {
    ::state::RepoId repo_id;
    std::string base;
};
struct OpenInteractiveCherryPickSetup {
    ::state::RepoId repo_id;
    std::vector<::state::InteractiveRebaseEntry> entries;
    std::vector<std::pair<std::string, uint8_t>> source_colors;
};
struct InteractiveRebase {
    ::state::RepoId repo_id;
    std::string base;
    std::vector<::state::InteractiveRebaseEntry> entries;
};
struct InteractiveCherryPick {
    ::state::RepoId repo_id;
    std::vector<::state::InteractiveRebaseEntry> entries;
};
struct CancelInteractiveRebaseSetup {
    ::state::RepoId repo_id;
};
struct CancelInteractiveCherryPickSetup {
    ::state::RepoId repo_id;
};
struct MergeAbort {
    ::state::RepoId repo_id;
};
struct CreateTag {
    ::state::RepoId repo_id;
    std::string name;
    std::string target;
    std::optional<std::string> message;
    bool annotated = false;
};
struct DeleteTag {
    ::state::RepoId repo_id;
    std::string name;
};
struct PushTag {
    ::state::RepoId repo_id;
    std::string remote;
    std::string name;
    bool force = false;
};
struct DeleteRemoteTag {
    ::state::RepoId repo_id;
    std::string remote;
    std::string name;
};
struct AddRemote {
    ::state::RepoId repo_id;
    std::string name;
    std::string url;
};
struct RemoveRemote {
    ::state::RepoId repo_id;
    std::string name;
};
struct SetRemoteUrl {
    ::state::RepoId repo_id;
    std::string name;
    std::string url;
    ::state::RemoteUrlKind kind;
};
struct CheckoutConflictSide {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    ::state::ConflictSide side;
};
struct AcceptConflictDeletion {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct CheckoutConflictBase {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct LaunchMergetool {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct RecordConflictAutosolveTelemetry {
    ::state::RepoId repo_id;
    std::optional<std::filesystem::path> path;
    ::state::ConflictAutosolveMode mode;
    uint64_t total_conflicts_before = 0;
    uint64_t total_conflicts_after = 0;
    uint64_t unresolved_before = 0;
    uint64_t unresolved_after = 0;
    ::state::ConflictAutosolveStats stats;
};
struct ConflictSetHideResolved {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    bool hide_resolved = false;
};
struct ConflictApplyBulkChoice {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    ::state::ConflictBulkChoice choice;
    ::state::ConflictBulkScope scope;
};
struct ConflictSetRegionChoice {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    uint64_t region_index = 0;
    ::state::ConflictRegionChoice choice;
};
struct ConflictToggleRegionSource {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    uint64_t region_index = 0;
    ::state::MergeSource source;
};
struct ConflictReplaceRegionSelection {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    uint64_t region_index = 0;
    ::state::OrderedSelection selection;
};
struct ConflictTogglePlanBlockSource {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    ::state::MergeBlockId block_id;
    ::state::MergeSource source;
};
struct ConflictReplacePlanBlockSelection {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    ::state::MergeBlockId block_id;
    ::state::OrderedSelection selection;
};
struct ConflictSyncRegionResolutions {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    std::vector<::state::ConflictRegionResolutionUpdate> updates;
};
struct ConflictApplyAutosolve {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    ::state::ConflictAutosolveMode mode;
    bool whitespace_normalize = false;
};
struct ConflictResetResolutions {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
};
struct ConflictSplitRegion {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    uint64_t region_index = 0;
    ::state::ConflictRegionSplitBoundaries boundaries;
    uint64_t expected_conflict_rev = 0;
};
struct ConflictAddManualAlignment {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    ::state::ManualAlignment alignment;
    uint64_t expected_conflict_rev = 0;
};
struct ConflictClearManualAlignments {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    uint64_t expected_conflict_rev = 0;
};
struct ConflictJoinRegions {
    ::state::RepoId repo_id;
    ::state::RepoPath path;
    uint64_t region_index = 0;
    uint64_t expected_conflict_rev = 0;
};
struct Stash {
    ::state::RepoId repo_id;
    std::string message;
    bool include_untracked = false;
};
struct ApplyStash {
    ::state::RepoId repo_id;
    uint64_t index = 0;
};
struct PopStash {
    ::state::RepoId repo_id;
    uint64_t index = 0;
};
struct DropStash {
    ::state::RepoId repo_id;
    uint64_t index = 0;
};
struct Internal {
    ::state::InternalMsg value;
};

}

/// Every kind of `Msg` in declaration order, the order of the discriminants.
#define QUILLMERE_MSG_KINDS(X) \
    X(OpenRepo) \
    X(OpenRepoFromExternalDrop) \
    X(RestoreSession) \
    X(CloseRepo) \
    X(CloseRepos) \
    X(ShowBannerError) \
    X(DismissBannerError) \
    X(MarkSecondaryWindow) \
    X(MarkMainWindow) \
    X(DismissFailedOperation) \
    X(DismissRepoError) \
    X(CancelGitOperation) \
    X(SubmitAuthPrompt) \
    X(CancelAuthPrompt) \
    X(SetGitRuntimeState) \
    X(SetGitLogSettings) \
    X(SetDefaultTagType) \
    X(SetActiveRepo) \
    X(ReorderRepoTabs) \
    X(ReorderTabGroup) \
    X(ReloadRepo) \
    X(RepoActivated) \
    X(RepoExternallyChanged) \
    X(RepoWatchDegraded) \
    X(SetHistoryScope) \
    X(SetHistoryAuthorFilter) \
    X(SetHistorySolo) \
    X(SetFetchPruneDeletedRemoteTrackingBranches) \
    X(LoadMoreHistory) \
    X(SelectCommit) \
    X(SelectCommitMulti) \
    X(ClearCommitSelection) \
    X(CompareCommitRange) \
    X(CompareWithWorkingTree) \
    X(ClearComparison) \
    X(MarkForComparison) \
    X(CompareWithMarked) \
    X(ClearComparisonMark) \
    X(SelectDiff) \
    X(OpenInlineSubmoduleDiff) \
    X(SelectInlineSubmoduleDiff) \
    X(CloseInlineSubmoduleDiff) \
    X(SelectConflictDiff) \
    X(ClearDiffSelection) \
    X(EnsureSidebarData) \
    X(LoadStashes) \
    X(LoadConflictFile) \
    X(LoadReflog) \
    X(LoadRecentCommitMessages) \
    X(LoadHoverCommitMessage) \
    X(LoadCommitMessages) \
    X(LoadChangeRequestPreview) \
    X(LoadFileHistory) \
    X(LoadBlame) \
    X(LoadWorktrees) \
    X(LoadWorktreeDirty) \
    X(SelectWorktreeUncommitted) \
    X(LoadRefMetadata) \
    X(LoadSubmodules) \
    X(LoadTags) \
    X(LoadRemoteTags) \
    X(RefreshBranches) \
    X(LoadFileBrowser) \
    X(ToggleFileBrowserDir) \
    X(SetFileBrowserDirExpandedRecursive) \
    X(SetFileBrowserSearch) \
    X(RevealFileBrowserPath) \
    X(SetFileBrowserSource) \
    X(OpenFileContent) \
    X(LoadAllFiles) \
    X(OpenFileEditor) \
    X(ExitDiffEditMode) \
    X(OpenFileAtCommitParent) \
    X(OpenFileAtCommit) \
    X(BrowseRepositoryAtCommit) \
    X(RevealCommit) \
    X(FinishCommitReveal) \
    X(ResetBrowseToLive) \
    X(ViewerNavBack) \
    X(ViewerNavForward) \
    X(GlobalNavBack) \
    X(GlobalNavForward) \
    X(SetSidebarMode) \
    X(StageHunk) \
    X(UnstageHunk) \
    X(ApplyWorktreePatch) \
    X(CheckoutBranch) \
    X(CheckoutRemoteBranch) \
    X(CheckoutCommit) \
    X(CherryPickCommit) \
    X(RevertCommit) \
    X(CreateBranch) \
    X(CreateBranchAndCheckout) \
    X(CheckoutBranchThenRebase) \
    X(CheckoutBranchThenResetHard) \
    X(CheckoutBranchThenFastForward) \
    X(CheckoutBranchThenLoadInteractiveRebaseSetup) \
    X(RenameBranch) \
    X(DeleteBranch) \
    X(ForceDeleteBranch) \
    X(DeleteBranches) \
    X(CloneRepo) \
    X(AbortCloneRepo) \
    X(DismissClone) \
    X(ExportPatch) \
    X(ExportRangePatch) \
    X(ApplyPatch) \
    X(AddWorktree) \
    X(RemoveWorktree) \
    X(ForceRemoveWorktree) \
    X(AddSubmodule) \
    X(AddSubmoduleTrusted) \
    X(UpdateSubmodules) \
    X(UpdateSubmodulesTrusted) \
    X(LoadSubmodule) \
    X(LoadSubmoduleTrusted) \
    X(ConfirmSubmoduleTrustPrompt) \
    X(CancelSubmoduleTrustPrompt) \
    X(ChangeSubmodulePointer) \
    X(RemoveSubmodule) \
    X(StagePath) \
    X(StagePaths) \
    X(UnstagePath) \
    X(UnstagePaths) \
    X(DiscardWorktreeChangesPath) \
    X(DiscardWorktreeChangesPaths) \
    X(SaveWorktreeFile) \
    X(AppendGitignorePatterns) \
    X(Commit) \
    X(CommitAmend) \
    X(SafePushAfterCommit) \
    X(CreateTabGroup) \
    X(CreateTabGroupWithMembers) \
    X(ApplyTabGrouping) \
    X(AddTabToGroup) \
    X(RemoveTabFromGroup) \
    X(RenameTabGroup) \
    X(SetTabGroupColor) \
    X(ToggleTabGroupCollapsed) \
    X(SetTabGroupCollapsed) \
    X(UngroupTabGroup) \
    X(FetchAll) \
    X(ClearActivity) \
    X(PruneMergedBranches) \
    X(PruneLocalTags) \
    X(RebuildCommitGraph) \
    X(Pull) \
    X(PullBranch) \
    X(MergeRef) \
    X(MergeFastForward) \
    X(MergeNoFastForward) \
    X(SquashRef) \
    X(Push) \
    X(PushAfterCommit) \
    X(ForcePush) \
    X(ForcePushWithLease) \
    X(PushSetUpstream) \
    X(PushBranchToRemote) \
    X(CreateChangeRequest) \
    X(SetUpstreamBranch) \
    X(UnsetUpstreamBranch) \
    X(DeleteRemoteBranch) \
    X(DeleteRemoteBranches) \
    X(Reset) \
    X(PrepareSquash) \
    X(SquashSelectedCommits) \
    X(SquashCommits) \
    X(DropSelectedCommits) \
    X(MoveSelectedCommitsDown) \
    X(RewordCommit) \
    X(Rebase) \
    X(RebaseContinue) \
    X(RebaseAbort) \
    X(LoadInteractiveRebaseSetup) \
    X(OpenInteractiveCherryPickSetup) \
    X(InteractiveRebase) \
    X(InteractiveCherryPick) \
    X(CancelInteractiveRebaseSetup) \
    X(CancelInteractiveCherryPickSetup) \
    X(MergeAbort) \
    X(CreateTag) \
    X(DeleteTag) \
    X(PushTag) \
    X(DeleteRemoteTag) \
    X(AddRemote) \
    X(RemoveRemote) \
    X(SetRemoteUrl) \
    X(CheckoutConflictSide) \
    X(AcceptConflictDeletion) \
    X(CheckoutConflictBase) \
    X(LaunchMergetool) \
    X(RecordConflictAutosolveTelemetry) \
    X(ConflictSetHideResolved) \
    X(ConflictApplyBulkChoice) \
    X(ConflictSetRegionChoice) \
    X(ConflictToggleRegionSource) \
    X(ConflictReplaceRegionSelection) \
    X(ConflictTogglePlanBlockSource) \
    X(ConflictReplacePlanBlockSelection) \
    X(ConflictSyncRegionResolutions) \
    X(ConflictApplyAutosolve) \
    X(ConflictResetResolutions) \
    X(ConflictSplitRegion) \
    X(ConflictAddManualAlignment) \
    X(ConflictClearManualAlignments) \
    X(ConflictJoinRegions) \
    X(Stash) \
    X(ApplyStash) \
    X(PopStash) \
    X(DropStash) \
    X(Internal)

/// The discriminant of a `Msg`, in declaration order.
enum class MsgKind : uint8_t { QUILLMERE_MSG_KINDS(QUILLMERE_CLOSED_ENUMERATOR) };

struct Msg;

#define QUILLMERE_KIND_OF(name) QUILLMERE_CLOSED_KIND_OF(Msg, MsgKind, message, name)
QUILLMERE_MSG_KINDS(QUILLMERE_KIND_OF)
#undef QUILLMERE_KIND_OF

/// A message to a window's store.
struct Msg : ClosedValue<Msg, MsgKind> {
    using ClosedValue::ClosedValue;

    /// The result inside `Internal`, or null for every other message.
    InternalMsg const* internal() const
    {
        auto const* wrapped = get_if<message::Internal>();
        return wrapped ? &wrapped->value : nullptr;
    }
    std::string debug_text() const;

    static void* clone_payload(Kind kind, void const* payload);
    static void destroy_payload(Kind kind, void* payload) noexcept;
};

inline constexpr size_t msg_kind_count = 211;

/// The variant name of a message kind.
std::string_view msg_kind_name(MsgKind kind);

/// A message's name in load-trace lines; results nested in `RepoLoadFinished` show inside parentheses.
std::string msg_trace_name(Msg const& message);

}
