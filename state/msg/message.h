#pragma once

// The messages a window's store accepts: one for every user intent, the
// file monitor's two reports and, in the last variant, a job's result.
// The declaration order is fixed: the worker picks some kinds by it.

#include "state/forward.h"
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

/// Every record of `Msg` in declaration order, the order of the discriminants
/// (see closed_value.h for the form).
#define QUILLMERE_MSG_RECORDS(R, T, F, Z, A) \
    R(OpenRepo, A(value, unnamed, std::filesystem::path)) \
    R(OpenRepoFromExternalDrop, A(value, unnamed, std::filesystem::path)) \
    R(RestoreSession, \
        F(open_repos, std::vector<std::filesystem::path>) \
        F(active_repo, std::optional<std::filesystem::path>) \
        F(tab_groups, std::optional<::state::RestoredTabGroups>)) \
    T(CloseRepo, F(repo_id, ::state::RepoId)) \
    R(CloseRepos, \
        F(repo_ids, std::vector<::state::RepoId>) \
        F(activate_after, std::optional<::state::RepoId>)) \
    R(ShowBannerError, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(message, std::string)) \
    R(DismissBannerError) \
    R(MarkSecondaryWindow) \
    R(MarkMainWindow) \
    R(DismissFailedOperation) \
    R(DismissRepoError, F(repo_id, ::state::RepoId)) \
    R(CancelGitOperation, \
        F(repo_id, ::state::RepoId) \
        F(operation_id, ::state::GitOperationId)) \
    R(SubmitAuthPrompt, \
        F(username, std::optional<std::string>) \
        A(secret, secret, std::string)) \
    R(CancelAuthPrompt) \
    R(SetGitRuntimeState, A(value, unnamed, ::state::GitRuntimeState)) \
    R(SetGitLogSettings, \
        Z(show_history_tags, bool) \
        F(tag_fetch_mode, ::state::GitLogTagFetchMode)) \
    R(SetDefaultTagType, A(value, unnamed, ::state::DefaultTagType)) \
    T(SetActiveRepo, F(repo_id, ::state::RepoId)) \
    T(ReorderRepoTabs, \
        F(repo_id, ::state::RepoId) \
        F(insert_before, std::optional<::state::RepoId>)) \
    R(ReorderTabGroup, \
        F(group_id, ::state::TabGroupId) \
        F(insert_before, std::optional<::state::RepoId>)) \
    T(ReloadRepo, F(repo_id, ::state::RepoId)) \
    T(RepoActivated, F(repo_id, ::state::RepoId)) \
    T(RepoExternallyChanged, \
        F(repo_id, ::state::RepoId) \
        F(change, ::state::RepoExternalChange)) \
    R(RepoWatchDegraded, \
        F(repo_id, ::state::RepoId) \
        F(reason, ::state::RepoWatchDegradedReason)) \
    R(SetHistoryScope, \
        F(repo_id, ::state::RepoId) \
        F(scope, ::state::HistoryMode)) \
    R(SetHistoryAuthorFilter, \
        F(repo_id, ::state::RepoId) \
        F(author, std::optional<std::string>)) \
    R(SetHistorySolo, \
        F(repo_id, ::state::RepoId) \
        F(refs, std::vector<std::string>)) \
    R(SetFetchPruneDeletedRemoteTrackingBranches, \
        F(repo_id, ::state::RepoId) \
        Z(enabled, bool)) \
    R(LoadMoreHistory, F(repo_id, ::state::RepoId)) \
    R(SelectCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
    R(SelectCommitMulti, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(mode, ::state::CommitSelectMode) \
        F(clicked_index, std::optional<uint64_t>) \
        F(visible_order, std::optional<std::vector<::state::CommitId>>)) \
    R(ClearCommitSelection, F(repo_id, ::state::RepoId)) \
    R(CompareCommitRange, \
        F(repo_id, ::state::RepoId) \
        F(from, ::state::CommitId) \
        F(to, ::state::CommitId) \
        F(from_label, std::string) \
        F(to_label, std::string)) \
    R(CompareWithWorkingTree, \
        F(repo_id, ::state::RepoId) \
        F(from, ::state::CommitId) \
        F(from_label, std::string)) \
    R(ClearComparison, F(repo_id, ::state::RepoId)) \
    R(MarkForComparison, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(label, std::string)) \
    R(CompareWithMarked, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(label, std::string)) \
    R(ClearComparisonMark, F(repo_id, ::state::RepoId)) \
    R(SelectDiff, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget)) \
    R(OpenInlineSubmoduleDiff, \
        F(repo_id, ::state::RepoId) \
        F(origin, ::state::ForeignDiffOrigin) \
        F(submodule_repo_path, std::filesystem::path) \
        F(parent_submodule_path, std::filesystem::path) \
        F(entries, std::vector<::state::InlineSubmoduleDiffEntry>) \
        Z(selected_ix, uint64_t)) \
    R(SelectInlineSubmoduleDiff, \
        F(repo_id, ::state::RepoId) \
        Z(selected_ix, uint64_t)) \
    R(CloseInlineSubmoduleDiff, F(repo_id, ::state::RepoId)) \
    R(SelectConflictDiff, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(ClearDiffSelection, F(repo_id, ::state::RepoId)) \
    R(EnsureSidebarData, \
        F(repo_id, ::state::RepoId) \
        F(request, ::state::SidebarDataRequest)) \
    R(LoadStashes, F(repo_id, ::state::RepoId)) \
    R(LoadConflictFile, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(mode, ::state::ConflictFileLoadMode)) \
    R(LoadReflog, F(repo_id, ::state::RepoId)) \
    R(LoadRecentCommitMessages, \
        F(repo_id, ::state::RepoId) \
        Z(limit, uint64_t)) \
    R(LoadHoverCommitMessage, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
    R(LoadCommitMessages, \
        F(repo_id, ::state::RepoId) \
        F(ids, std::vector<::state::CommitId>)) \
    R(LoadChangeRequestPreview, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        F(head, std::string)) \
    R(LoadFileHistory, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        Z(limit, uint64_t)) \
    R(LoadBlame, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(source, ::state::BlameSource)) \
    R(LoadWorktrees, F(repo_id, ::state::RepoId)) \
    R(LoadWorktreeDirty, F(repo_id, ::state::RepoId)) \
    R(SelectWorktreeUncommitted, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(LoadRefMetadata, F(repo_id, ::state::RepoId)) \
    R(LoadSubmodules, F(repo_id, ::state::RepoId)) \
    R(LoadTags, F(repo_id, ::state::RepoId)) \
    R(LoadRemoteTags, F(repo_id, ::state::RepoId)) \
    R(RefreshBranches, F(repo_id, ::state::RepoId)) \
    R(LoadFileBrowser, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::FileSource)) \
    R(ToggleFileBrowserDir, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(SetFileBrowserDirExpandedRecursive, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        Z(expanded, bool)) \
    R(SetFileBrowserSearch, \
        F(repo_id, ::state::RepoId) \
        F(query, std::string)) \
    R(RevealFileBrowserPath, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(SetFileBrowserSource, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::FileSource)) \
    R(OpenFileContent, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::FileSource) \
        F(path, std::filesystem::path)) \
    R(LoadAllFiles, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::AllFilesSource)) \
    R(OpenFileEditor, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(ExitDiffEditMode, F(repo_id, ::state::RepoId)) \
    R(OpenFileAtCommitParent, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(path, std::filesystem::path)) \
    R(OpenFileAtCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(path, std::filesystem::path)) \
    R(BrowseRepositoryAtCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
    R(RevealCommit, \
        F(repo_id, ::state::RepoId) \
        F(reference, ::state::CommitId)) \
    R(FinishCommitReveal, F(repo_id, ::state::RepoId)) \
    R(ResetBrowseToLive, F(repo_id, ::state::RepoId)) \
    R(ViewerNavBack, F(repo_id, ::state::RepoId)) \
    R(ViewerNavForward, F(repo_id, ::state::RepoId)) \
    R(GlobalNavBack, F(repo_id, ::state::RepoId)) \
    R(GlobalNavForward, F(repo_id, ::state::RepoId)) \
    R(SetSidebarMode, F(mode, ::state::SidebarMode)) \
    R(StageHunk, \
        F(repo_id, ::state::RepoId) \
        F(patch, std::string)) \
    R(UnstageHunk, \
        F(repo_id, ::state::RepoId) \
        F(patch, std::string)) \
    R(ApplyWorktreePatch, \
        F(repo_id, ::state::RepoId) \
        F(patch, std::string) \
        Z(reverse, bool)) \
    R(CheckoutBranch, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string)) \
    R(CheckoutRemoteBranch, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branch, std::string) \
        F(local_branch, std::string)) \
    R(CheckoutCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
    R(CherryPickCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        Z(commit, bool) \
        F(mainline, std::optional<uint64_t>) \
        F(summary, std::string)) \
    R(RevertCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
    R(CreateBranch, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string) \
        F(target, std::string)) \
    R(CreateBranchAndCheckout, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string) \
        F(target, std::string)) \
    R(CheckoutBranchThenRebase, \
        F(repo_id, ::state::RepoId) \
        F(branch, std::string) \
        F(onto, std::string)) \
    R(CheckoutBranchThenResetHard, \
        F(repo_id, ::state::RepoId) \
        F(branch, std::string) \
        F(target, std::string)) \
    R(CheckoutBranchThenFastForward, \
        F(repo_id, ::state::RepoId) \
        F(branch, std::string) \
        F(onto, std::string)) \
    R(CheckoutBranchThenLoadInteractiveRebaseSetup, \
        F(repo_id, ::state::RepoId) \
        F(branch, std::string) \
        F(base, std::string)) \
    R(RenameBranch, \
        F(repo_id, ::state::RepoId) \
        F(old_name, std::string) \
        F(new_name, std::string)) \
    R(DeleteBranch, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string)) \
    R(ForceDeleteBranch, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string)) \
    R(DeleteBranches, \
        F(repo_id, ::state::RepoId) \
        F(names, std::vector<std::string>) \
        Z(force, bool)) \
    R(CloneRepo, \
        F(url, std::string) \
        F(dest, std::filesystem::path)) \
    R(AbortCloneRepo, F(dest, std::filesystem::path)) \
    R(DismissClone, F(dest, std::filesystem::path)) \
    R(ExportPatch, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(dest, std::filesystem::path)) \
    R(ExportRangePatch, \
        F(repo_id, ::state::RepoId) \
        F(from, ::state::CommitId) \
        F(to, std::optional<::state::CommitId>) \
        F(dest, std::filesystem::path)) \
    R(ApplyPatch, \
        F(repo_id, ::state::RepoId) \
        F(patch, std::filesystem::path)) \
    R(AddWorktree, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(reference, std::optional<std::string>)) \
    R(RemoveWorktree, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(ForceRemoveWorktree, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(AddSubmodule, \
        F(repo_id, ::state::RepoId) \
        F(url, std::string) \
        F(path, std::filesystem::path) \
        F(branch, std::optional<std::string>) \
        F(name, std::optional<std::string>) \
        Z(force, bool)) \
    R(AddSubmoduleTrusted, \
        F(repo_id, ::state::RepoId) \
        F(url, std::string) \
        F(path, std::filesystem::path) \
        F(branch, std::optional<std::string>) \
        F(name, std::optional<std::string>) \
        Z(force, bool) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>)) \
    R(UpdateSubmodules, F(repo_id, ::state::RepoId)) \
    R(UpdateSubmodulesTrusted, \
        F(repo_id, ::state::RepoId) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>)) \
    R(LoadSubmodule, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(LoadSubmoduleTrusted, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>)) \
    R(ConfirmSubmoduleTrustPrompt) \
    R(CancelSubmoduleTrustPrompt) \
    R(ChangeSubmodulePointer, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(reference, std::string)) \
    R(RemoveSubmodule, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(StagePath, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(StagePaths, \
        F(repo_id, ::state::RepoId) \
        F(paths, ::state::RepoPathList)) \
    R(UnstagePath, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(UnstagePaths, \
        F(repo_id, ::state::RepoId) \
        F(paths, ::state::RepoPathList)) \
    R(DiscardWorktreeChangesPath, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(DiscardWorktreeChangesPaths, \
        F(repo_id, ::state::RepoId) \
        F(paths, std::vector<std::filesystem::path>)) \
    R(SaveWorktreeFile, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(contents, std::string) \
        Z(stage, bool)) \
    R(AppendGitignorePatterns, \
        F(repo_id, ::state::RepoId) \
        F(patterns, std::vector<std::string>)) \
    R(Commit, \
        F(repo_id, ::state::RepoId) \
        F(message, std::string) \
        Z(push_after_commit, bool) \
        F(identity, std::optional<::state::GitIdentityOverride>)) \
    R(CommitAmend, \
        F(repo_id, ::state::RepoId) \
        F(message, std::string) \
        Z(push_after_commit, bool) \
        F(identity, std::optional<::state::GitIdentityOverride>)) \
    R(SafePushAfterCommit, \
        F(repo_id, ::state::RepoId) \
        F(context, ::state::SafePushAfterCommitContext)) \
    R(CreateTabGroup, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string) \
        F(color, ::state::TabGroupColor)) \
    R(CreateTabGroupWithMembers, \
        F(repo_ids, std::vector<::state::RepoId>) \
        F(name, std::string) \
        F(color, ::state::TabGroupColor)) \
    R(ApplyTabGrouping, F(grouping, ::state::RestoredTabGroups)) \
    R(AddTabToGroup, \
        F(repo_id, ::state::RepoId) \
        F(group_id, ::state::TabGroupId)) \
    R(RemoveTabFromGroup, F(repo_id, ::state::RepoId)) \
    R(RenameTabGroup, \
        F(group_id, ::state::TabGroupId) \
        F(name, std::string)) \
    R(SetTabGroupColor, \
        F(group_id, ::state::TabGroupId) \
        F(color, ::state::TabGroupColor)) \
    R(ToggleTabGroupCollapsed, F(group_id, ::state::TabGroupId)) \
    R(SetTabGroupCollapsed, \
        F(group_id, ::state::TabGroupId) \
        Z(collapsed, bool)) \
    R(UngroupTabGroup, F(group_id, ::state::TabGroupId)) \
    R(FetchAll, F(repo_id, ::state::RepoId)) \
    R(ClearActivity, F(repo_id, ::state::RepoId)) \
    R(PruneMergedBranches, F(repo_id, ::state::RepoId)) \
    R(PruneLocalTags, F(repo_id, ::state::RepoId)) \
    R(RebuildCommitGraph, \
        F(repo_id, ::state::RepoId) \
        F(retry, Box<::state::RepoCommandKind>)) \
    R(Pull, \
        F(repo_id, ::state::RepoId) \
        F(mode, ::state::PullMode)) \
    R(PullBranch, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branch, std::string)) \
    R(MergeRef, \
        F(repo_id, ::state::RepoId) \
        F(reference, std::string)) \
    R(MergeFastForward, \
        F(repo_id, ::state::RepoId) \
        F(reference, std::string)) \
    R(MergeNoFastForward, \
        F(repo_id, ::state::RepoId) \
        F(reference, std::string)) \
    R(SquashRef, \
        F(repo_id, ::state::RepoId) \
        F(reference, std::string)) \
    R(Push, F(repo_id, ::state::RepoId)) \
    R(PushAfterCommit, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::SafePushAfterCommitTarget) \
        Z(set_upstream, bool)) \
    R(ForcePush, F(repo_id, ::state::RepoId)) \
    R(ForcePushWithLease, \
        F(repo_id, ::state::RepoId) \
        F(lease, ::state::ForcePushLease)) \
    R(PushSetUpstream, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branch, std::string)) \
    R(PushBranchToRemote, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(local_branch, std::string) \
        F(remote_branch, std::string) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(CreateChangeRequest, \
        F(repo_id, ::state::RepoId) \
        F(push, std::optional<::state::ChangeRequestPush>) \
        F(session, ::state::ChangeRequestSession) \
        F(request, ::state::NewChangeRequest) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(SetUpstreamBranch, \
        F(repo_id, ::state::RepoId) \
        F(branch, std::string) \
        F(upstream, std::string)) \
    R(UnsetUpstreamBranch, \
        F(repo_id, ::state::RepoId) \
        F(branch, std::string)) \
    R(DeleteRemoteBranch, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branch, std::string)) \
    R(DeleteRemoteBranches, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branches, std::vector<std::string>)) \
    R(Reset, \
        F(repo_id, ::state::RepoId) \
        F(target, std::string) \
        F(mode, ::state::ResetMode)) \
    R(PrepareSquash, F(repo_id, ::state::RepoId)) \
    R(SquashSelectedCommits, F(repo_id, ::state::RepoId)) \
    R(SquashCommits, \
        F(repo_id, ::state::RepoId) \
        F(oldest, ::state::CommitId) \
        F(expected_head, ::state::CommitId) \
        F(message, std::string) \
        Z(count, uint64_t)) \
    R(DropSelectedCommits, F(repo_id, ::state::RepoId)) \
    R(MoveSelectedCommitsDown, F(repo_id, ::state::RepoId)) \
    R(RewordCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(message, std::string)) \
    R(Rebase, \
        F(repo_id, ::state::RepoId) \
        F(onto, std::string)) \
    R(RebaseContinue, F(repo_id, ::state::RepoId)) \
    R(RebaseAbort, F(repo_id, ::state::RepoId)) \
    R(LoadInteractiveRebaseSetup, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string)) \
    R(OpenInteractiveCherryPickSetup, \
        F(repo_id, ::state::RepoId) \
        F(entries, std::vector<::state::InteractiveRebaseEntry>) \
        F(source_colors, std::vector<std::pair<std::string, uint8_t>>)) \
    R(InteractiveRebase, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        F(entries, std::vector<::state::InteractiveRebaseEntry>)) \
    R(InteractiveCherryPick, \
        F(repo_id, ::state::RepoId) \
        F(entries, std::vector<::state::InteractiveRebaseEntry>)) \
    R(CancelInteractiveRebaseSetup, F(repo_id, ::state::RepoId)) \
    R(CancelInteractiveCherryPickSetup, F(repo_id, ::state::RepoId)) \
    R(MergeAbort, F(repo_id, ::state::RepoId)) \
    R(CreateTag, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string) \
        F(target, std::string) \
        F(message, std::optional<std::string>) \
        Z(annotated, bool)) \
    R(DeleteTag, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string)) \
    R(PushTag, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(name, std::string) \
        Z(force, bool)) \
    R(DeleteRemoteTag, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(name, std::string)) \
    R(AddRemote, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string) \
        F(url, std::string)) \
    R(RemoveRemote, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string)) \
    R(SetRemoteUrl, \
        F(repo_id, ::state::RepoId) \
        F(name, std::string) \
        F(url, std::string) \
        F(kind, ::state::RemoteUrlKind)) \
    R(CheckoutConflictSide, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(side, ::state::ConflictSide)) \
    R(AcceptConflictDeletion, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(CheckoutConflictBase, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(LaunchMergetool, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(RecordConflictAutosolveTelemetry, \
        F(repo_id, ::state::RepoId) \
        F(path, std::optional<std::filesystem::path>) \
        F(mode, ::state::ConflictAutosolveMode) \
        Z(total_conflicts_before, uint64_t) \
        Z(total_conflicts_after, uint64_t) \
        Z(unresolved_before, uint64_t) \
        Z(unresolved_after, uint64_t) \
        F(stats, ::state::ConflictAutosolveStats)) \
    R(ConflictSetHideResolved, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        Z(hide_resolved, bool)) \
    R(ConflictApplyBulkChoice, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        F(choice, ::state::ConflictBulkChoice) \
        F(scope, ::state::ConflictBulkScope)) \
    R(ConflictSetRegionChoice, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        Z(region_index, uint64_t) \
        F(choice, ::state::ConflictRegionChoice)) \
    R(ConflictToggleRegionSource, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        Z(region_index, uint64_t) \
        F(source, ::state::MergeSource)) \
    R(ConflictReplaceRegionSelection, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        Z(region_index, uint64_t) \
        F(selection, ::state::OrderedSelection)) \
    R(ConflictTogglePlanBlockSource, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        F(block_id, ::state::MergeBlockId) \
        F(source, ::state::MergeSource)) \
    R(ConflictReplacePlanBlockSelection, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        F(block_id, ::state::MergeBlockId) \
        F(selection, ::state::OrderedSelection)) \
    R(ConflictSyncRegionResolutions, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        F(updates, std::vector<::state::ConflictRegionResolutionUpdate>)) \
    R(ConflictApplyAutosolve, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        F(mode, ::state::ConflictAutosolveMode) \
        Z(whitespace_normalize, bool)) \
    R(ConflictResetResolutions, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath)) \
    R(ConflictSplitRegion, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        Z(region_index, uint64_t) \
        F(boundaries, ::state::ConflictRegionSplitBoundaries) \
        Z(expected_conflict_rev, uint64_t)) \
    R(ConflictAddManualAlignment, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        F(alignment, ::state::ManualAlignment) \
        Z(expected_conflict_rev, uint64_t)) \
    R(ConflictClearManualAlignments, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        Z(expected_conflict_rev, uint64_t)) \
    R(ConflictJoinRegions, \
        F(repo_id, ::state::RepoId) \
        F(path, ::state::RepoPath) \
        Z(region_index, uint64_t) \
        Z(expected_conflict_rev, uint64_t)) \
    R(Stash, \
        F(repo_id, ::state::RepoId) \
        F(message, std::string) \
        Z(include_untracked, bool)) \
    R(ApplyStash, \
        F(repo_id, ::state::RepoId) \
        Z(index, uint64_t)) \
    R(PopStash, \
        F(repo_id, ::state::RepoId) \
        Z(index, uint64_t)) \
    R(DropStash, \
        F(repo_id, ::state::RepoId) \
        Z(index, uint64_t)) \
    R(Internal, A(value, unnamed, ::state::InternalMsg))

namespace message {
QUILLMERE_RECORD_STRUCTS(QUILLMERE_MSG_RECORDS)
}

/// The discriminant of a `Msg`, in declaration order.
enum class MsgKind : uint8_t { QUILLMERE_EACH_RECORD(QUILLMERE_MSG_RECORDS, QUILLMERE_RECORD_ENUMERATOR) };


#define QUILLMERE_KIND_OF(name, ...) QUILLMERE_CLOSED_KIND_OF(Msg, MsgKind, message, name)
QUILLMERE_EACH_RECORD(QUILLMERE_MSG_RECORDS, QUILLMERE_KIND_OF)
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

inline constexpr size_t msg_kind_count = QUILLMERE_EACH_RECORD(QUILLMERE_MSG_RECORDS, QUILLMERE_RECORD_COUNT) 0;

/// The variant name of a message kind.
std::string_view msg_kind_name(MsgKind kind);

/// A message's name in load-trace lines; results nested in `RepoLoadFinished` show inside parentheses.
std::string msg_trace_name(Msg const& message);

/// The repository that trace lines name for this message, if it is of a kind that names one.
std::optional<RepoId> trace_repo(Msg const& message);

}
