#pragma once

// The side effects the reducer asks the store to perform after applying a
// message: session writes, opening, cancelling, cloning, every load, every
// local action and every git command. Scheduling turns each into a job.

#include "state/forward.h"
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

/// Every record of `Effect` in declaration order, the order of the discriminants
/// (see closed_value.h for the form).
#define QUILLMERE_EFFECT_RECORDS(R, T, F, Z, A) \
    T(PersistSession, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(action, StaticLabel)) \
    T(PersistRecentRepo, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(workdir, std::filesystem::path) \
        F(action, StaticLabel)) \
    T(PersistRepoHistoryMode, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(workdir, std::filesystem::path) \
        F(mode, ::state::HistoryMode) \
        F(action, StaticLabel)) \
    T(PersistRepoHistoryModesBatch, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(updates, std::vector<std::pair<std::filesystem::path, ::state::HistoryMode>>) \
        F(action, StaticLabel)) \
    T(PersistRepoHistoryAuthorFilter, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(workdir, std::filesystem::path) \
        F(author, std::optional<std::string>) \
        F(action, StaticLabel)) \
    T(PersistRepoHistorySolo, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(workdir, std::filesystem::path) \
        F(refs, std::vector<std::string>) \
        F(action, StaticLabel)) \
    T(OpenRepo, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    T(CancelRepoLoads, \
        F(repo_id, ::state::RepoId) \
        Z(load_epoch, uint64_t)) \
    T(CancelGitOperation, \
        F(repo_id, ::state::RepoId) \
        F(operation_id, ::state::GitOperationId)) \
    R(CloneRepo, \
        F(url, std::string) \
        F(dest, std::filesystem::path) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(AbortCloneRepo, F(dest, std::filesystem::path)) \
    T(LoadBranches, F(repo_id, ::state::RepoId)) \
    T(LoadRemotes, F(repo_id, ::state::RepoId)) \
    T(LoadRemoteBranches, F(repo_id, ::state::RepoId)) \
    T(LoadHeadBranch, F(repo_id, ::state::RepoId)) \
    T(LoadUpstreamDivergence, F(repo_id, ::state::RepoId)) \
    T(LoadTags, F(repo_id, ::state::RepoId)) \
    T(LoadRemoteTags, F(repo_id, ::state::RepoId)) \
    T(LoadRefMetadata, F(repo_id, ::state::RepoId)) \
    T(LoadWorktrees, F(repo_id, ::state::RepoId)) \
    T(LoadWorktreeDirty, \
        F(repo_id, ::state::RepoId) \
        F(workdir, std::filesystem::path) \
        F(files_for, std::optional<std::filesystem::path>)) \
    T(LoadSubmodules, F(repo_id, ::state::RepoId)) \
    T(LoadStashes, \
        F(repo_id, ::state::RepoId) \
        Z(limit, uint64_t)) \
    R(LoadReflog, \
        F(repo_id, ::state::RepoId) \
        Z(limit, uint64_t)) \
    T(LoadWorktreeStatus, F(repo_id, ::state::RepoId)) \
    T(LoadStagedStatus, F(repo_id, ::state::RepoId)) \
    T(LoadStatus, F(repo_id, ::state::RepoId)) \
    R(LoadFileBrowser, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::FileSource)) \
    R(LoadAllFiles, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::AllFilesSource)) \
    T(LoadLog, \
        F(repo_id, ::state::RepoId) \
        Z(seq, uint64_t) \
        F(scope, ::state::HistoryMode) \
        F(author, std::optional<std::string>) \
        F(solo, std::vector<std::string>) \
        Z(limit, uint64_t) \
        F(cursor, std::optional<::state::LogCursor>)) \
    R(LoadRecentCommitMessages, \
        F(repo_id, ::state::RepoId) \
        Z(limit, uint64_t) \
        Z(request_rev, uint64_t)) \
    R(LoadFileHistory, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        Z(limit, uint64_t)) \
    R(LoadBlame, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(source, ::state::BlameSource)) \
    R(LoadCommitDetails, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
    R(LoadCommitPushState, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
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
    R(ResolveCommitForReveal, \
        F(repo_id, ::state::RepoId) \
        F(reference, ::state::CommitId)) \
    R(LoadRangeFiles, \
        F(repo_id, ::state::RepoId) \
        F(from, ::state::CommitId) \
        F(to, std::optional<::state::CommitId>) \
        Z(request, uint64_t)) \
    R(LoadWorktreeNumstat, \
        F(repo_id, ::state::RepoId) \
        F(from, ::state::CommitId) \
        Z(request, uint64_t)) \
    R(LoadSquashMessagePreview, \
        F(repo_id, ::state::RepoId) \
        F(oldest, ::state::CommitId) \
        F(head, ::state::CommitId)) \
    R(LoadSquashRebaseSetup, \
        F(repo_id, ::state::RepoId) \
        F(base, ::state::CommitId) \
        F(actual_head, ::state::CommitId) \
        F(selected_ids, std::vector<::state::CommitId>) \
        F(reword_id, ::state::CommitId) \
        F(message, std::string) \
        Z(count, uint64_t)) \
    R(LoadRewriteRebaseSetup, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        F(actual_head, ::state::CommitId) \
        F(rewrite, ::state::HistoryRewrite)) \
    R(LoadInteractiveRebaseSetup, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string)) \
    R(LoadInteractiveCherryPickMessages, \
        F(repo_id, ::state::RepoId) \
        F(ids, std::vector<std::string>)) \
    R(LoadDiff, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget)) \
    R(LoadDiffFile, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget)) \
    R(LoadDiffFileImage, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget)) \
    R(LoadDiffPreviewTextFile, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget) \
        F(side, ::state::DiffPreviewTextSide)) \
    R(LoadSubmoduleSummary, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget)) \
    R(LoadSelectedDiff, \
        F(repo_id, ::state::RepoId) \
        Z(load_patch_diff, bool) \
        Z(load_file_text, bool) \
        F(preview_text_side, std::optional<::state::DiffPreviewTextSide>) \
        Z(load_submodule_summary, bool) \
        Z(load_file_image, bool)) \
    R(LoadInlineSubmoduleSelectedDiff, \
        F(repo_id, ::state::RepoId) \
        Z(inline_rev, uint64_t)) \
    R(LoadInlineSubmoduleSelectedDiffFile, \
        F(repo_id, ::state::RepoId) \
        Z(inline_rev, uint64_t)) \
    R(LoadInlineSubmoduleSelectedDiffFileImage, \
        F(repo_id, ::state::RepoId) \
        Z(inline_rev, uint64_t)) \
    R(OpenFileAtCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(path, std::filesystem::path)) \
    R(OpenFileAtCommitParent, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(path, std::filesystem::path)) \
    T(LoadRebaseAndMergeState, F(repo_id, ::state::RepoId)) \
    T(LoadRebaseState, F(repo_id, ::state::RepoId)) \
    T(LoadMergeCommitMessage, F(repo_id, ::state::RepoId)) \
    R(LoadSelectedConflictFile, \
        F(repo_id, ::state::RepoId) \
        F(mode, ::state::ConflictFileLoadMode)) \
    R(LoadConflictFile, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(mode, ::state::ConflictFileLoadMode)) \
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
        F(identity, std::optional<::state::GitIdentityOverride>) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(CommitAmend, \
        F(repo_id, ::state::RepoId) \
        F(message, std::string) \
        F(identity, std::optional<::state::GitIdentityOverride>) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(SafePushAfterCommit, \
        F(repo_id, ::state::RepoId) \
        F(context, ::state::SafePushAfterCommitContext) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(CherryPickCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        Z(commit, bool) \
        F(mainline, std::optional<uint64_t>) \
        F(summary, std::string)) \
    R(RevertCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId)) \
    R(SquashCommits, \
        F(repo_id, ::state::RepoId) \
        F(oldest, ::state::CommitId) \
        F(expected_head, ::state::CommitId) \
        F(message, std::string) \
        Z(count, uint64_t)) \
    R(RewordCommit, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(message, std::string)) \
    R(Reset, \
        F(repo_id, ::state::RepoId) \
        F(target, std::string) \
        F(mode, ::state::ResetMode)) \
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
    R(PruneMergedBranches, F(repo_id, ::state::RepoId)) \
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
    R(MergeAbort, F(repo_id, ::state::RepoId)) \
    R(Rebase, \
        F(repo_id, ::state::RepoId) \
        F(onto, std::string)) \
    R(RebaseContinue, \
        F(repo_id, ::state::RepoId) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(RebaseAbort, F(repo_id, ::state::RepoId)) \
    R(InteractiveRebase, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        F(entries, std::vector<::state::InteractiveRebaseEntry>) \
        Z(interactive, bool)) \
    R(InteractiveCherryPick, \
        F(repo_id, ::state::RepoId) \
        F(entries, std::vector<::state::InteractiveRebaseEntry>)) \
    R(FetchAll, \
        F(repo_id, ::state::RepoId) \
        Z(prune, bool) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(Pull, \
        F(repo_id, ::state::RepoId) \
        F(mode, ::state::PullMode) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(PullBranch, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branch, std::string) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(Push, \
        F(repo_id, ::state::RepoId) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(PushAfterCommit, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::SafePushAfterCommitTarget) \
        Z(set_upstream, bool) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(ForcePush, \
        F(repo_id, ::state::RepoId) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(ForcePushWithLease, \
        F(repo_id, ::state::RepoId) \
        F(lease, ::state::ForcePushLease) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(PushSetUpstream, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branch, std::string) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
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
        F(branch, std::string) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(DeleteRemoteBranches, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(branches, std::vector<std::string>) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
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
        Z(force, bool) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(DeleteRemoteTag, \
        F(repo_id, ::state::RepoId) \
        F(remote, std::string) \
        F(name, std::string) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(PruneLocalTags, F(repo_id, ::state::RepoId)) \
    R(RebuildCommitGraph, \
        F(repo_id, ::state::RepoId) \
        F(retry, Box<::state::RepoCommandKind>)) \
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
    R(CheckoutConflictBase, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(AcceptConflictDeletion, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(LaunchMergetool, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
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
    R(CheckSubmoduleAddTrust, \
        F(repo_id, ::state::RepoId) \
        F(url, std::string) \
        F(path, std::filesystem::path) \
        F(branch, std::optional<std::string>) \
        F(name, std::optional<std::string>) \
        Z(force, bool)) \
    R(AddSubmodule, \
        F(repo_id, ::state::RepoId) \
        F(url, std::string) \
        F(path, std::filesystem::path) \
        F(branch, std::optional<std::string>) \
        F(name, std::optional<std::string>) \
        Z(force, bool) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(CheckSubmoduleUpdateTrust, F(repo_id, ::state::RepoId)) \
    R(UpdateSubmodules, \
        F(repo_id, ::state::RepoId) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(CheckSubmoduleLoadTrust, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
    R(LoadSubmodule, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>) \
        F(auth, std::optional<::state::StagedGitAuth>)) \
    R(ChangeSubmodulePointer, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(reference, std::string)) \
    R(RemoveSubmodule, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path)) \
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
        F(patch, std::filesystem::path))

namespace effect {
QUILLMERE_RECORD_STRUCTS(QUILLMERE_EFFECT_RECORDS)
}

/// The discriminant of an `Effect`, in declaration order.
enum class EffectKind : uint8_t { QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_RECORD_ENUMERATOR) };


#define QUILLMERE_KIND_OF(name, ...) QUILLMERE_CLOSED_KIND_OF(Effect, EffectKind, effect, name)
QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_KIND_OF)
#undef QUILLMERE_KIND_OF

/// One side effect to run after a reduction.
struct Effect : ClosedValue<Effect, EffectKind> {
    using ClosedValue::ClosedValue;

    std::string debug_text() const;

    static void* clone_payload(Kind kind, void const* payload);
    static void destroy_payload(Kind kind, void* payload) noexcept;
};

inline constexpr size_t effect_kind_count = QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_RECORD_COUNT) 0;

/// The variant name of an effect kind.
std::string_view effect_kind_name(EffectKind kind);

/// The repository that trace lines name for this effect, if it is of a kind that names one.
std::optional<RepoId> trace_repo(Effect const& effect);

}
