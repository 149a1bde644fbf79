#pragma once

// The side effects the reducer asks the store to perform after applying a
// message: session writes, opening, cancelling, cloning, every load, every
// local action and every git command. Scheduling turns each into a job.

#include "state/model/pane_types.h"
#include "state/msg/box.h"
#include "state/msg/closed_value.h"
#include "state/msg/change_request.h"
#include "state/msg/record_types.h"
#include "state/msg/repo_command_kind.h"
#include "state/msg/small_vector.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace state {

namespace history_rewrite {

/// Moves the selected commits below the commit `below`.
struct MoveDown {
    std::vector<CommitId> selected_ids;
    CommitId below;
};

/// Removes the selected commits.
struct Drop {
    std::vector<CommitId> selected_ids;
};

}

/// The rewrite of selected commits that the history view asks for.
struct HistoryRewrite {
    std::variant<history_rewrite::MoveDown, history_rewrite::Drop> value;
    std::string debug_text() const;
};

namespace effect {

struct PersistSession {
    std::optional<::state::RepoId> repo_id;
    StaticLabel action;
};
struct PersistRecentRepo {
    std::optional<::state::RepoId> repo_id;
    std::filesystem::path workdir;
    StaticLabel action;
};
struct PersistRepoHistoryMode {
    std::optional<::state::RepoId> repo_id;
    std::filesystem::path workdir;
    ::state::HistoryMode mode;
    StaticLabel action;
};
struct PersistRepoHistoryModesBatch {
    std::optional<::state::RepoId> repo_id;
    std::vector<std::pair<std::filesystem::path, ::state::HistoryMode>> updates;
    StaticLabel action;
};
struct PersistRepoHistoryAuthorFilter {
    std::optional<::state::RepoId> repo_id;
    std::filesystem::path workdir;
    std::optional<std::string> author;
    StaticLabel action;
};
struct PersistRepoHistorySolo {
    std::optional<::state::RepoId> repo_id;
    std::filesystem::path workdir;
    std::vector<std::string> refs;
    StaticLabel action;
};
struct OpenRepo {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct CancelRepoLoads {
    ::state::RepoId repo_id;
    uint64_t load_epoch = 0;
};
struct CancelGitOperation {
    ::state::RepoId repo_id;
    ::state::GitOperationId operation_id;
};
struct CloneRepo {
    std::string url;
    std::filesystem::path dest;
    std::optional<::state::StagedGitAuth> auth;
};
struct AbortCloneRepo {
    std::filesystem::path dest;
};
struct LoadBranches {
    ::state::RepoId repo_id;
};
struct LoadRemotes {
    ::state::RepoId repo_id;
};
struct LoadRemoteBranches {
    ::state::RepoId repo_id;
};
struct LoadHeadBranch {
    ::state::RepoId repo_id;
};
struct LoadUpstreamDivergence {
    ::state::RepoId repo_id;
};
struct LoadTags {
    ::state::RepoId repo_id;
};
struct LoadRemoteTags {
    ::state::RepoId repo_id;
};
struct LoadRefMetadata {
    ::state::RepoId repo_id;
};
struct LoadWorktrees {
    ::state::RepoId repo_id;
};
struct LoadWorktreeDirty {
    ::state::RepoId repo_id;
    std::filesystem::path workdir;
    std::optional<std::filesystem::path> files_for;
};
struct LoadSubmodules {
    ::state::RepoId repo_id;
};
struct LoadStashes {
    ::state::RepoId repo_id;
    uint64_t limit = 0;
};
struct LoadReflog {
    ::state::RepoId repo_id;
    uint64_t limit = 0;
};
struct LoadWorktreeStatus {
    ::state::RepoId repo_id;
};
struct LoadStagedStatus {
    ::state::RepoId repo_id;
};
struct LoadStatus {
    ::state::RepoId repo_id;
};
struct LoadFileBrowser {
    ::state::RepoId repo_id;
    ::state::FileSource source;
};
struct LoadAllFiles {
    ::state::RepoId repo_id;
    ::state::AllFilesSource source;
};
struct LoadLog {
    ::state::RepoId repo_id;
    uint64_t seq = 0;
    ::state::HistoryMode scope;
    std::optional<std::string> author;
    std::vector<std::string> solo;
    uint64_t limit = 0;
    std::optional<::state::LogCursor> cursor;
};
struct LoadRecentCommitMessages {
    ::state::RepoId repo_id;
    uint64_t limit = 0;
    uint64_t request_rev = 0;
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
struct LoadCommitDetails {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
};
struct LoadCommitPushState {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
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
struct ResolveCommitForReveal {
    ::state::RepoId repo_id;
    ::state::CommitId reference;
};
struct LoadRangeFiles {
    ::state::RepoId repo_id;
    ::state::CommitId from;
    std::optional<::state::CommitId> to;
    uint64_t request = 0;
};
struct LoadWorktreeNumstat {
    ::state::RepoId repo_id;
    ::state::CommitId from;
    uint64_t request = 0;
};
struct LoadSquashMessagePreview {
    ::state::RepoId repo_id;
    ::state::CommitId oldest;
    ::state::CommitId head;
};
struct LoadSquashRebaseSetup {
    ::state::RepoId repo_id;
    ::state::CommitId base;
    ::state::CommitId actual_head;
    std::vector<::state::CommitId> selected_ids;
    ::state::CommitId reword_id;
    std::string message;
    uint64_t count = 0;
};
struct LoadRewriteRebaseSetup {
    ::state::RepoId repo_id;
    std::string base;
    ::state::CommitId actual_head;
    ::state::HistoryRewrite rewrite;
};
struct LoadInteractiveRebaseSetup {
    ::state::RepoId repo_id;
    std::string base;
};
struct LoadInteractiveCherryPickMessages {
    ::state::RepoId repo_id;
    std::vector<std::string> ids;
};
struct LoadDiff {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
};
struct LoadDiffFile {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
};
struct LoadDiffFileImage {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
};
struct LoadDiffPreviewTextFile {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
    ::state::DiffPreviewTextSide side;
};
struct LoadSubmoduleSummary {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
};
struct LoadSelectedDiff {
    ::state::RepoId repo_id;
    bool load_patch_diff = false;
    bool load_file_text = false;
    std::optional<::state::DiffPreviewTextSide> preview_text_side;
    bool load_submodule_summary = false;
    bool load_file_image = false;
};
struct LoadInlineSubmoduleSelectedDiff {
    ::state::RepoId repo_id;
    uint64_t inline_rev = 0;
};
struct LoadInlineSubmoduleSelectedDiffFile {
    ::state::RepoId repo_id;
    uint64_t inline_rev = 0;
};
struct LoadInlineSubmoduleSelectedDiffFileImage {
    ::state::RepoId repo_id;
    uint64_t inline_rev = 0;
};
struct OpenFileAtCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::filesystem::path path;
};
struct OpenFileAtCommitParent {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::filesystem::path path;
};
struct LoadRebaseAndMergeState {
    ::state::RepoId repo_id;
};
struct LoadRebaseState {
    ::state::RepoId repo_id;
};
struct LoadMergeCommitMessage {
    ::state::RepoId repo_id;
};
struct LoadSelectedConflictFile {
    ::state::RepoId repo_id;
    ::state::ConflictFileLoadMode mode;
};
struct LoadConflictFile {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    ::state::ConflictFileLoadMode mode;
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
    std::optional<::state::GitIdentityOverride> identity;
    std::optional<::state::StagedGitAuth> auth;
};
struct CommitAmend {
    ::state::RepoId repo_id;
    std::string message;
    std::optional<::state::GitIdentityOverride> identity;
    std::optional<::state::StagedGitAuth> auth;
};
struct SafePushAfterCommit {
    ::state::RepoId repo_id;
    ::state::SafePushAfterCommitContext context;
    std::optional<::state::StagedGitAuth> auth;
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
struct SquashCommits {
    ::state::RepoId repo_id;
    ::state::CommitId oldest;
    ::state::CommitId expected_head;
    std::string message;
    uint64_t count = 0;
};
struct RewordCommit {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    std::string message;
};
struct Reset {
    ::state::RepoId repo_id;
    std::string target;
    ::state::ResetMode mode;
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
struct PruneMergedBranches {
    ::state::RepoId repo_id;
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
struct MergeAbort {
    ::state::RepoId repo_id;
};
struct Rebase {
    ::state::RepoId repo_id;
    std::string onto;
};
struct RebaseContinue {
    ::state::RepoId repo_id;
    std::optional<::state::StagedGitAuth> auth;
};
struct RebaseAbort {
    ::state::RepoId repo_id;
};
struct InteractiveRebase {
    ::state::RepoId repo_id;
    std::string base;
    std::vector<::state::InteractiveRebaseEntry> entries;
    bool interactive = false;
};
struct InteractiveCherryPick {
    ::state::RepoId repo_id;
    std::vector<::state::InteractiveRebaseEntry> entries;
};
struct FetchAll {
    ::state::RepoId repo_id;
    bool prune = false;
    std::optional<::state::StagedGitAuth> auth;
};
struct Pull {
    ::state::RepoId repo_id;
    ::state::PullMode mode;
    std::optional<::state::StagedGitAuth> auth;
};
struct PullBranch {
    ::state::RepoId repo_id;
    std::string remote;
    std::string branch;
    std::optional<::state::StagedGitAuth> auth;
};
struct Push {
    ::state::RepoId repo_id;
    std::optional<::state::StagedGitAuth> auth;
};
struct PushAfterCommit {
    ::state::RepoId repo_id;
    ::state::SafePushAfterCommitTarget target;
    bool set_upstream = false;
    std::optional<::state::StagedGitAuth> auth;
};
struct ForcePush {
    ::state::RepoId repo_id;
    std::optional<::state::StagedGitAuth> auth;
};
struct ForcePushWithLease {
    ::state::RepoId repo_id;
    ::state::ForcePushLease lease;
    std::optional<::state::StagedGitAuth> auth;
};
struct PushSetUpstream {
    ::state::RepoId repo_id;
    std::string remote;
    std::string branch;
    std::optional<::state::StagedGitAuth> auth;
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
    std::optional<::state::StagedGitAuth> auth;
};
struct DeleteRemoteBranches {
    ::state::RepoId repo_id;
    std::string remote;
    std::vector<std::string> branches;
    std::optional<::state::StagedGitAuth> auth;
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
    std::optional<::state::StagedGitAuth> auth;
};
struct DeleteRemoteTag {
    ::state::RepoId repo_id;
    std::string remote;
    std::string name;
    std::optional<::state::StagedGitAuth> auth;
};
struct PruneLocalTags {
    ::state::RepoId repo_id;
};
struct RebuildCommitGraph {
    ::state::RepoId repo_id;
    Box<::state::RepoCommandKind> retry;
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
struct CheckoutConflictBase {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct AcceptConflictDeletion {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct LaunchMergetool {
    ::state::RepoId repo_id;
    std::filesystem::path path;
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
struct CheckSubmoduleAddTrust {
    ::state::RepoId repo_id;
    std::string url;
    std::filesystem::path path;
    std::optional<std::string> branch;
    std::optional<std::string> name;
    bool force = false;
};
struct AddSubmodule {
    ::state::RepoId repo_id;
    std::string url;
    std::filesystem::path path;
    std::optional<std::string> branch;
    std::optional<std::string> name;
    bool force = false;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
    std::optional<::state::StagedGitAuth> auth;
};
struct CheckSubmoduleUpdateTrust {
    ::state::RepoId repo_id;
};
struct UpdateSubmodules {
    ::state::RepoId repo_id;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
    std::optional<::state::StagedGitAuth> auth;
};
struct CheckSubmoduleLoadTrust {
    ::state::RepoId repo_id;
    std::filesystem::path path;
};
struct LoadSubmodule {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
    std::optional<::state::StagedGitAuth> auth;
};
struct ChangeSubmodulePointer {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    std::string reference;
};
struct RemoveSubmodule {
    ::state::RepoId repo_id;
    std::filesystem::path path;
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

}

/// Every kind of `Effect` in declaration order, the order of the discriminants.
#define QUILLMERE_EFFECT_KINDS(X) \
    X(PersistSession) \
    X(PersistRecentRepo) \
    X(PersistRepoHistoryMode) \
    X(PersistRepoHistoryModesBatch) \
    X(PersistRepoHistoryAuthorFilter) \
    X(PersistRepoHistorySolo) \
    X(OpenRepo) \
    X(CancelRepoLoads) \
    X(CancelGitOperation) \
    X(CloneRepo) \
    X(AbortCloneRepo) \
    X(LoadBranches) \
    X(LoadRemotes) \
    X(LoadRemoteBranches) \
    X(LoadHeadBranch) \
    X(LoadUpstreamDivergence) \
    X(LoadTags) \
    X(LoadRemoteTags) \
    X(LoadRefMetadata) \
    X(LoadWorktrees) \
    X(LoadWorktreeDirty) \
    X(LoadSubmodules) \
    X(LoadStashes) \
    X(LoadReflog) \
    X(LoadWorktreeStatus) \
    X(LoadStagedStatus) \
    X(LoadStatus) \
    X(LoadFileBrowser) \
    X(LoadAllFiles) \
    X(LoadLog) \
    X(LoadRecentCommitMessages) \
    X(LoadFileHistory) \
    X(LoadBlame) \
    X(LoadCommitDetails) \
    X(LoadCommitPushState) \
    X(LoadHoverCommitMessage) \
    X(LoadCommitMessages) \
    X(LoadChangeRequestPreview) \
    X(ResolveCommitForReveal) \
    X(LoadRangeFiles) \
    X(LoadWorktreeNumstat) \
    X(LoadSquashMessagePreview) \
    X(LoadSquashRebaseSetup) \
    X(LoadRewriteRebaseSetup) \
    X(LoadInteractiveRebaseSetup) \
    X(LoadInteractiveCherryPickMessages) \
    X(LoadDiff) \
    X(LoadDiffFile) \
    X(LoadDiffFileImage) \
    X(LoadDiffPreviewTextFile) \
    X(LoadSubmoduleSummary) \
    X(LoadSelectedDiff) \
    X(LoadInlineSubmoduleSelectedDiff) \
    X(LoadInlineSubmoduleSelectedDiffFile) \
    X(LoadInlineSubmoduleSelectedDiffFileImage) \
    X(OpenFileAtCommit) \
    X(OpenFileAtCommitParent) \
    X(LoadRebaseAndMergeState) \
    X(LoadRebaseState) \
    X(LoadMergeCommitMessage) \
    X(LoadSelectedConflictFile) \
    X(LoadConflictFile) \
    X(StagePath) \
    X(StagePaths) \
    X(UnstagePath) \
    X(UnstagePaths) \
    X(StageHunk) \
    X(UnstageHunk) \
    X(ApplyWorktreePatch) \
    X(DiscardWorktreeChangesPath) \
    X(DiscardWorktreeChangesPaths) \
    X(SaveWorktreeFile) \
    X(AppendGitignorePatterns) \
    X(Commit) \
    X(CommitAmend) \
    X(SafePushAfterCommit) \
    X(CherryPickCommit) \
    X(RevertCommit) \
    X(SquashCommits) \
    X(RewordCommit) \
    X(Reset) \
    X(CheckoutBranch) \
    X(CheckoutRemoteBranch) \
    X(CheckoutCommit) \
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
    X(PruneMergedBranches) \
    X(MergeRef) \
    X(MergeFastForward) \
    X(MergeNoFastForward) \
    X(SquashRef) \
    X(MergeAbort) \
    X(Rebase) \
    X(RebaseContinue) \
    X(RebaseAbort) \
    X(InteractiveRebase) \
    X(InteractiveCherryPick) \
    X(FetchAll) \
    X(Pull) \
    X(PullBranch) \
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
    X(CreateTag) \
    X(DeleteTag) \
    X(PushTag) \
    X(DeleteRemoteTag) \
    X(PruneLocalTags) \
    X(RebuildCommitGraph) \
    X(AddRemote) \
    X(RemoveRemote) \
    X(SetRemoteUrl) \
    X(CheckoutConflictSide) \
    X(CheckoutConflictBase) \
    X(AcceptConflictDeletion) \
    X(LaunchMergetool) \
    X(Stash) \
    X(ApplyStash) \
    X(PopStash) \
    X(DropStash) \
    X(AddWorktree) \
    X(RemoveWorktree) \
    X(ForceRemoveWorktree) \
    X(CheckSubmoduleAddTrust) \
    X(AddSubmodule) \
    X(CheckSubmoduleUpdateTrust) \
    X(UpdateSubmodules) \
    X(CheckSubmoduleLoadTrust) \
    X(LoadSubmodule) \
    X(ChangeSubmodulePointer) \
    X(RemoveSubmodule) \
    X(ExportPatch) \
    X(ExportRangePatch) \
    X(ApplyPatch)

/// The discriminant of a `Effect`, in declaration order.
enum class EffectKind : uint8_t { QUILLMERE_EFFECT_KINDS(QUILLMERE_CLOSED_ENUMERATOR) };

struct Effect;

#define QUILLMERE_KIND_OF(name) QUILLMERE_CLOSED_KIND_OF(Effect, EffectKind, effect, name)
QUILLMERE_EFFECT_KINDS(QUILLMERE_KIND_OF)
#undef QUILLMERE_KIND_OF

/// One side effect to run after a reduction.
struct Effect : ClosedValue<Effect, EffectKind> {
    using ClosedValue::ClosedValue;

    std::string debug_text() const;

    static void* clone_payload(Kind kind, void const* payload);
    static void destroy_payload(Kind kind, void* payload) noexcept;
};

inline constexpr size_t effect_kind_count = 150;

/// The variant name of an effect kind.
std::string_view effect_kind_name(EffectKind kind);

/// The effects of one reduction in scheduling order; the first 32 need no allocation.
using EffectList = SmallVector<Effect, 32>;

}
