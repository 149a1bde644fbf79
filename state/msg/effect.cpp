// The text forms of the effects; copying and releasing them by kind.

#include "state/msg/effect.h"

#include "state/msg/debug_text.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

std::string debug_text(effect::PersistSession const& value)
{
    return fmt::format("PersistSession {{ repo_id: {}, action: {} }}", dbg(value.repo_id), dbg(value.action));
}

std::string debug_text(effect::PersistRecentRepo const& value)
{
    return fmt::format("PersistRecentRepo {{ repo_id: {}, workdir: {}, action: {} }}", dbg(value.repo_id), dbg(value.workdir), dbg(value.action));
}

std::string debug_text(effect::PersistRepoHistoryMode const& value)
{
    return fmt::format("PersistRepoHistoryMode {{ repo_id: {}, workdir: {}, mode: {}, action: {} }}", dbg(value.repo_id), dbg(value.workdir), dbg(value.mode), dbg(value.action));
}

std::string debug_text(effect::PersistRepoHistoryModesBatch const& value)
{
    return fmt::format("PersistRepoHistoryModesBatch {{ repo_id: {}, updates: {}, action: {} }}", dbg(value.repo_id), dbg(value.updates), dbg(value.action));
}

std::string debug_text(effect::PersistRepoHistoryAuthorFilter const& value)
{
    return fmt::format("PersistRepoHistoryAuthorFilter {{ repo_id: {}, workdir: {}, author: {}, action: {} }}", dbg(value.repo_id), dbg(value.workdir), dbg(value.author), dbg(value.action));
}

std::string debug_text(effect::PersistRepoHistorySolo const& value)
{
    return fmt::format("PersistRepoHistorySolo {{ repo_id: {}, workdir: {}, refs: {}, action: {} }}", dbg(value.repo_id), dbg(value.workdir), dbg(value.refs), dbg(value.action));
}

std::string debug_text(effect::OpenRepo const& value)
{
    return fmt::format("OpenRepo {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::CancelRepoLoads const& value)
{
    return fmt::format("CancelRepoLoads {{ repo_id: {}, load_epoch: {} }}", dbg(value.repo_id), dbg(value.load_epoch));
}

std::string debug_text(effect::CancelGitOperation const& value)
{
    return fmt::format("CancelGitOperation {{ repo_id: {}, operation_id: {} }}", dbg(value.repo_id), dbg(value.operation_id));
}

std::string debug_text(effect::CloneRepo const& value)
{
    return fmt::format("CloneRepo {{ url: {}, dest: {}, auth: {} }}", dbg(value.url), dbg(value.dest), dbg(value.auth));
}

std::string debug_text(effect::AbortCloneRepo const& value)
{
    return fmt::format("AbortCloneRepo {{ dest: {} }}", dbg(value.dest));
}

std::string debug_text(effect::LoadBranches const& value)
{
    return fmt::format("LoadBranches {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadRemotes const& value)
{
    return fmt::format("LoadRemotes {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadRemoteBranches const& value)
{
    return fmt::format("LoadRemoteBranches {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadHeadBranch const& value)
{
    return fmt::format("LoadHeadBranch {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadUpstreamDivergence const& value)
{
    return fmt::format("LoadUpstreamDivergence {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadTags const& value)
{
    return fmt::format("LoadTags {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadRemoteTags const& value)
{
    return fmt::format("LoadRemoteTags {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadRefMetadata const& value)
{
    return fmt::format("LoadRefMetadata {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadWorktrees const& value)
{
    return fmt::format("LoadWorktrees {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadWorktreeDirty const& value)
{
    return fmt::format("LoadWorktreeDirty {{ repo_id: {}, workdir: {}, files_for: {} }}", dbg(value.repo_id), dbg(value.workdir), dbg(value.files_for));
}

std::string debug_text(effect::LoadSubmodules const& value)
{
    return fmt::format("LoadSubmodules {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadStashes const& value)
{
    return fmt::format("LoadStashes {{ repo_id: {}, limit: {} }}", dbg(value.repo_id), dbg(value.limit));
}

std::string debug_text(effect::LoadReflog const& value)
{
    return fmt::format("LoadReflog {{ repo_id: {}, limit: {} }}", dbg(value.repo_id), dbg(value.limit));
}

std::string debug_text(effect::LoadWorktreeStatus const& value)
{
    return fmt::format("LoadWorktreeStatus {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadStagedStatus const& value)
{
    return fmt::format("LoadStagedStatus {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadStatus const& value)
{
    return fmt::format("LoadStatus {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadFileBrowser const& value)
{
    return fmt::format("LoadFileBrowser {{ repo_id: {}, source: {} }}", dbg(value.repo_id), dbg(value.source));
}

std::string debug_text(effect::LoadAllFiles const& value)
{
    return fmt::format("LoadAllFiles {{ repo_id: {}, source: {} }}", dbg(value.repo_id), dbg(value.source));
}

std::string debug_text(effect::LoadLog const& value)
{
    return fmt::format("LoadLog {{ repo_id: {}, seq: {}, scope: {}, author: {}, solo: {}, limit: {}, cursor: {} }}", dbg(value.repo_id), dbg(value.seq), dbg(value.scope), dbg(value.author), dbg(value.solo), dbg(value.limit), dbg(value.cursor));
}

std::string debug_text(effect::LoadRecentCommitMessages const& value)
{
    return fmt::format("LoadRecentCommitMessages {{ repo_id: {}, limit: {}, request_rev: {} }}", dbg(value.repo_id), dbg(value.limit), dbg(value.request_rev));
}

std::string debug_text(effect::LoadFileHistory const& value)
{
    return fmt::format("LoadFileHistory {{ repo_id: {}, path: {}, limit: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.limit));
}

std::string debug_text(effect::LoadBlame const& value)
{
    return fmt::format("LoadBlame {{ repo_id: {}, path: {}, source: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.source));
}

std::string debug_text(effect::LoadCommitDetails const& value)
{
    return fmt::format("LoadCommitDetails {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(effect::LoadCommitPushState const& value)
{
    return fmt::format("LoadCommitPushState {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(effect::LoadHoverCommitMessage const& value)
{
    return fmt::format("LoadHoverCommitMessage {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(effect::LoadCommitMessages const& value)
{
    return fmt::format("LoadCommitMessages {{ repo_id: {}, ids: {} }}", dbg(value.repo_id), dbg(value.ids));
}

std::string debug_text(effect::LoadChangeRequestPreview const& value)
{
    return fmt::format("LoadChangeRequestPreview {{ repo_id: {}, base: {}, head: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.head));
}

std::string debug_text(effect::ResolveCommitForReveal const& value)
{
    return fmt::format("ResolveCommitForReveal {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(effect::LoadRangeFiles const& value)
{
    return fmt::format("LoadRangeFiles {{ repo_id: {}, from: {}, to: {}, request: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.to), dbg(value.request));
}

std::string debug_text(effect::LoadWorktreeNumstat const& value)
{
    return fmt::format("LoadWorktreeNumstat {{ repo_id: {}, from: {}, request: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.request));
}

std::string debug_text(effect::LoadSquashMessagePreview const& value)
{
    return fmt::format("LoadSquashMessagePreview {{ repo_id: {}, oldest: {}, head: {} }}", dbg(value.repo_id), dbg(value.oldest), dbg(value.head));
}

std::string debug_text(effect::LoadSquashRebaseSetup const& value)
{
    return fmt::format("LoadSquashRebaseSetup {{ repo_id: {}, base: {}, actual_head: {}, selected_ids: {}, reword_id: {}, message: {}, count: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.actual_head), dbg(value.selected_ids), dbg(value.reword_id), dbg(value.message), dbg(value.count));
}

std::string debug_text(effect::LoadRewriteRebaseSetup const& value)
{
    return fmt::format("LoadRewriteRebaseSetup {{ repo_id: {}, base: {}, actual_head: {}, rewrite: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.actual_head), dbg(value.rewrite));
}

std::string debug_text(effect::LoadInteractiveRebaseSetup const& value)
{
    return fmt::format("LoadInteractiveRebaseSetup {{ repo_id: {}, base: {} }}", dbg(value.repo_id), dbg(value.base));
}

std::string debug_text(effect::LoadInteractiveCherryPickMessages const& value)
{
    return fmt::format("LoadInteractiveCherryPickMessages {{ repo_id: {}, ids: {} }}", dbg(value.repo_id), dbg(value.ids));
}

std::string debug_text(effect::LoadDiff const& value)
{
    return fmt::format("LoadDiff {{ repo_id: {}, target: {} }}", dbg(value.repo_id), dbg(value.target));
}

std::string debug_text(effect::LoadDiffFile const& value)
{
    return fmt::format("LoadDiffFile {{ repo_id: {}, target: {} }}", dbg(value.repo_id), dbg(value.target));
}

std::string debug_text(effect::LoadDiffFileImage const& value)
{
    return fmt::format("LoadDiffFileImage {{ repo_id: {}, target: {} }}", dbg(value.repo_id), dbg(value.target));
}

std::string debug_text(effect::LoadDiffPreviewTextFile const& value)
{
    return fmt::format("LoadDiffPreviewTextFile {{ repo_id: {}, target: {}, side: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.side));
}

std::string debug_text(effect::LoadSubmoduleSummary const& value)
{
    return fmt::format("LoadSubmoduleSummary {{ repo_id: {}, target: {} }}", dbg(value.repo_id), dbg(value.target));
}

std::string debug_text(effect::LoadSelectedDiff const& value)
{
    return fmt::format("LoadSelectedDiff {{ repo_id: {}, load_patch_diff: {}, load_file_text: {}, preview_text_side: {}, load_submodule_summary: {}, load_file_image: {} }}", dbg(value.repo_id), dbg(value.load_patch_diff), dbg(value.load_file_text), dbg(value.preview_text_side), dbg(value.load_submodule_summary), dbg(value.load_file_image));
}

std::string debug_text(effect::LoadInlineSubmoduleSelectedDiff const& value)
{
    return fmt::format("LoadInlineSubmoduleSelectedDiff {{ repo_id: {}, inline_rev: {} }}", dbg(value.repo_id), dbg(value.inline_rev));
}

std::string debug_text(effect::LoadInlineSubmoduleSelectedDiffFile const& value)
{
    return fmt::format("LoadInlineSubmoduleSelectedDiffFile {{ repo_id: {}, inline_rev: {} }}", dbg(value.repo_id), dbg(value.inline_rev));
}

std::string debug_text(effect::LoadInlineSubmoduleSelectedDiffFileImage const& value)
{
    return fmt::format("LoadInlineSubmoduleSelectedDiffFileImage {{ repo_id: {}, inline_rev: {} }}", dbg(value.repo_id), dbg(value.inline_rev));
}

std::string debug_text(effect::OpenFileAtCommit const& value)
{
    return fmt::format("OpenFileAtCommit {{ repo_id: {}, commit_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.path));
}

std::string debug_text(effect::OpenFileAtCommitParent const& value)
{
    return fmt::format("OpenFileAtCommitParent {{ repo_id: {}, commit_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.path));
}

std::string debug_text(effect::LoadRebaseAndMergeState const& value)
{
    return fmt::format("LoadRebaseAndMergeState {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadRebaseState const& value)
{
    return fmt::format("LoadRebaseState {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadMergeCommitMessage const& value)
{
    return fmt::format("LoadMergeCommitMessage {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::LoadSelectedConflictFile const& value)
{
    return fmt::format("LoadSelectedConflictFile {{ repo_id: {}, mode: {} }}", dbg(value.repo_id), dbg(value.mode));
}

std::string debug_text(effect::LoadConflictFile const& value)
{
    return fmt::format("LoadConflictFile {{ repo_id: {}, path: {}, mode: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.mode));
}

std::string debug_text(effect::StagePath const& value)
{
    return fmt::format("StagePath {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::StagePaths const& value)
{
    return fmt::format("StagePaths {{ repo_id: {}, paths: {} }}", dbg(value.repo_id), dbg(value.paths));
}

std::string debug_text(effect::UnstagePath const& value)
{
    return fmt::format("UnstagePath {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::UnstagePaths const& value)
{
    return fmt::format("UnstagePaths {{ repo_id: {}, paths: {} }}", dbg(value.repo_id), dbg(value.paths));
}

std::string debug_text(effect::StageHunk const& value)
{
    return fmt::format("StageHunk {{ repo_id: {}, patch: {} }}", dbg(value.repo_id), dbg(value.patch));
}

std::string debug_text(effect::UnstageHunk const& value)
{
    return fmt::format("UnstageHunk {{ repo_id: {}, patch: {} }}", dbg(value.repo_id), dbg(value.patch));
}

std::string debug_text(effect::ApplyWorktreePatch const& value)
{
    return fmt::format("ApplyWorktreePatch {{ repo_id: {}, patch: {}, reverse: {} }}", dbg(value.repo_id), dbg(value.patch), dbg(value.reverse));
}

std::string debug_text(effect::DiscardWorktreeChangesPath const& value)
{
    return fmt::format("DiscardWorktreeChangesPath {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::DiscardWorktreeChangesPaths const& value)
{
    return fmt::format("DiscardWorktreeChangesPaths {{ repo_id: {}, paths: {} }}", dbg(value.repo_id), dbg(value.paths));
}

std::string debug_text(effect::SaveWorktreeFile const& value)
{
    return fmt::format("SaveWorktreeFile {{ repo_id: {}, path: {}, contents: {}, stage: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.contents), dbg(value.stage));
}

std::string debug_text(effect::AppendGitignorePatterns const& value)
{
    return fmt::format("AppendGitignorePatterns {{ repo_id: {}, patterns: {} }}", dbg(value.repo_id), dbg(value.patterns));
}

std::string debug_text(effect::Commit const& value)
{
    return fmt::format("Commit {{ repo_id: {}, message: {}, identity: {}, auth: {} }}", dbg(value.repo_id), dbg(value.message), dbg(value.identity), dbg(value.auth));
}

std::string debug_text(effect::CommitAmend const& value)
{
    return fmt::format("CommitAmend {{ repo_id: {}, message: {}, identity: {}, auth: {} }}", dbg(value.repo_id), dbg(value.message), dbg(value.identity), dbg(value.auth));
}

std::string debug_text(effect::SafePushAfterCommit const& value)
{
    return fmt::format("SafePushAfterCommit {{ repo_id: {}, context: {}, auth: {} }}", dbg(value.repo_id), dbg(value.context), dbg(value.auth));
}

std::string debug_text(effect::CherryPickCommit const& value)
{
    return fmt::format("CherryPickCommit {{ repo_id: {}, commit_id: {}, commit: {}, mainline: {}, summary: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.commit), dbg(value.mainline), dbg(value.summary));
}

std::string debug_text(effect::RevertCommit const& value)
{
    return fmt::format("RevertCommit {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(effect::SquashCommits const& value)
{
    return fmt::format("SquashCommits {{ repo_id: {}, oldest: {}, expected_head: {}, message: {}, count: {} }}", dbg(value.repo_id), dbg(value.oldest), dbg(value.expected_head), dbg(value.message), dbg(value.count));
}

std::string debug_text(effect::RewordCommit const& value)
{
    return fmt::format("RewordCommit {{ repo_id: {}, commit_id: {}, message: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.message));
}

std::string debug_text(effect::Reset const& value)
{
    return fmt::format("Reset {{ repo_id: {}, target: {}, mode: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.mode));
}

std::string debug_text(effect::CheckoutBranch const& value)
{
    return fmt::format("CheckoutBranch {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(effect::CheckoutRemoteBranch const& value)
{
    return fmt::format("CheckoutRemoteBranch {{ repo_id: {}, remote: {}, branch: {}, local_branch: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch), dbg(value.local_branch));
}

std::string debug_text(effect::CheckoutCommit const& value)
{
    return fmt::format("CheckoutCommit {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(effect::CreateBranch const& value)
{
    return fmt::format("CreateBranch {{ repo_id: {}, name: {}, target: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.target));
}

std::string debug_text(effect::CreateBranchAndCheckout const& value)
{
    return fmt::format("CreateBranchAndCheckout {{ repo_id: {}, name: {}, target: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.target));
}

std::string debug_text(effect::CheckoutBranchThenRebase const& value)
{
    return fmt::format("CheckoutBranchThenRebase {{ repo_id: {}, branch: {}, onto: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.onto));
}

std::string debug_text(effect::CheckoutBranchThenResetHard const& value)
{
    return fmt::format("CheckoutBranchThenResetHard {{ repo_id: {}, branch: {}, target: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.target));
}

std::string debug_text(effect::CheckoutBranchThenFastForward const& value)
{
    return fmt::format("CheckoutBranchThenFastForward {{ repo_id: {}, branch: {}, onto: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.onto));
}

std::string debug_text(effect::CheckoutBranchThenLoadInteractiveRebaseSetup const& value)
{
    return fmt::format("CheckoutBranchThenLoadInteractiveRebaseSetup {{ repo_id: {}, branch: {}, base: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.base));
}

std::string debug_text(effect::RenameBranch const& value)
{
    return fmt::format("RenameBranch {{ repo_id: {}, old_name: {}, new_name: {} }}", dbg(value.repo_id), dbg(value.old_name), dbg(value.new_name));
}

std::string debug_text(effect::DeleteBranch const& value)
{
    return fmt::format("DeleteBranch {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(effect::ForceDeleteBranch const& value)
{
    return fmt::format("ForceDeleteBranch {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(effect::DeleteBranches const& value)
{
    return fmt::format("DeleteBranches {{ repo_id: {}, names: {}, force: {} }}", dbg(value.repo_id), dbg(value.names), dbg(value.force));
}

std::string debug_text(effect::PruneMergedBranches const& value)
{
    return fmt::format("PruneMergedBranches {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::MergeRef const& value)
{
    return fmt::format("MergeRef {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(effect::MergeFastForward const& value)
{
    return fmt::format("MergeFastForward {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(effect::MergeNoFastForward const& value)
{
    return fmt::format("MergeNoFastForward {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(effect::SquashRef const& value)
{
    return fmt::format("SquashRef {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(effect::MergeAbort const& value)
{
    return fmt::format("MergeAbort {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::Rebase const& value)
{
    return fmt::format("Rebase {{ repo_id: {}, onto: {} }}", dbg(value.repo_id), dbg(value.onto));
}

std::string debug_text(effect::RebaseContinue const& value)
{
    return fmt::format("RebaseContinue {{ repo_id: {}, auth: {} }}", dbg(value.repo_id), dbg(value.auth));
}

std::string debug_text(effect::RebaseAbort const& value)
{
    return fmt::format("RebaseAbort {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::InteractiveRebase const& value)
{
    return fmt::format("InteractiveRebase {{ repo_id: {}, base: {}, entries: {}, interactive: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.entries), dbg(value.interactive));
}

std::string debug_text(effect::InteractiveCherryPick const& value)
{
    return fmt::format("InteractiveCherryPick {{ repo_id: {}, entries: {} }}", dbg(value.repo_id), dbg(value.entries));
}

std::string debug_text(effect::FetchAll const& value)
{
    return fmt::format("FetchAll {{ repo_id: {}, prune: {}, auth: {} }}", dbg(value.repo_id), dbg(value.prune), dbg(value.auth));
}

std::string debug_text(effect::Pull const& value)
{
    return fmt::format("Pull {{ repo_id: {}, mode: {}, auth: {} }}", dbg(value.repo_id), dbg(value.mode), dbg(value.auth));
}

std::string debug_text(effect::PullBranch const& value)
{
    return fmt::format("PullBranch {{ repo_id: {}, remote: {}, branch: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch), dbg(value.auth));
}

std::string debug_text(effect::Push const& value)
{
    return fmt::format("Push {{ repo_id: {}, auth: {} }}", dbg(value.repo_id), dbg(value.auth));
}

std::string debug_text(effect::PushAfterCommit const& value)
{
    return fmt::format("PushAfterCommit {{ repo_id: {}, target: {}, set_upstream: {}, auth: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.set_upstream), dbg(value.auth));
}

std::string debug_text(effect::ForcePush const& value)
{
    return fmt::format("ForcePush {{ repo_id: {}, auth: {} }}", dbg(value.repo_id), dbg(value.auth));
}

std::string debug_text(effect::ForcePushWithLease const& value)
{
    return fmt::format("ForcePushWithLease {{ repo_id: {}, lease: {}, auth: {} }}", dbg(value.repo_id), dbg(value.lease), dbg(value.auth));
}

std::string debug_text(effect::PushSetUpstream const& value)
{
    return fmt::format("PushSetUpstream {{ repo_id: {}, remote: {}, branch: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch), dbg(value.auth));
}

std::string debug_text(effect::PushBranchToRemote const& value)
{
    return fmt::format("PushBranchToRemote {{ repo_id: {}, remote: {}, local_branch: {}, remote_branch: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.local_branch), dbg(value.remote_branch), dbg(value.auth));
}

std::string debug_text(effect::CreateChangeRequest const& value)
{
    return fmt::format("CreateChangeRequest {{ repo_id: {}, push: {}, session: {}, request: {}, auth: {} }}", dbg(value.repo_id), dbg(value.push), dbg(value.session), dbg(value.request), dbg(value.auth));
}

std::string debug_text(effect::SetUpstreamBranch const& value)
{
    return fmt::format("SetUpstreamBranch {{ repo_id: {}, branch: {}, upstream: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.upstream));
}

std::string debug_text(effect::UnsetUpstreamBranch const& value)
{
    return fmt::format("UnsetUpstreamBranch {{ repo_id: {}, branch: {} }}", dbg(value.repo_id), dbg(value.branch));
}

std::string debug_text(effect::DeleteRemoteBranch const& value)
{
    return fmt::format("DeleteRemoteBranch {{ repo_id: {}, remote: {}, branch: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch), dbg(value.auth));
}

std::string debug_text(effect::DeleteRemoteBranches const& value)
{
    return fmt::format("DeleteRemoteBranches {{ repo_id: {}, remote: {}, branches: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branches), dbg(value.auth));
}

std::string debug_text(effect::CreateTag const& value)
{
    return fmt::format("CreateTag {{ repo_id: {}, name: {}, target: {}, message: {}, annotated: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.target), dbg(value.message), dbg(value.annotated));
}

std::string debug_text(effect::DeleteTag const& value)
{
    return fmt::format("DeleteTag {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(effect::PushTag const& value)
{
    return fmt::format("PushTag {{ repo_id: {}, remote: {}, name: {}, force: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.name), dbg(value.force), dbg(value.auth));
}

std::string debug_text(effect::DeleteRemoteTag const& value)
{
    return fmt::format("DeleteRemoteTag {{ repo_id: {}, remote: {}, name: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.name), dbg(value.auth));
}

std::string debug_text(effect::PruneLocalTags const& value)
{
    return fmt::format("PruneLocalTags {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::RebuildCommitGraph const& value)
{
    return fmt::format("RebuildCommitGraph {{ repo_id: {}, retry: {} }}", dbg(value.repo_id), dbg(value.retry));
}

std::string debug_text(effect::AddRemote const& value)
{
    return fmt::format("AddRemote {{ repo_id: {}, name: {}, url: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.url));
}

std::string debug_text(effect::RemoveRemote const& value)
{
    return fmt::format("RemoveRemote {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(effect::SetRemoteUrl const& value)
{
    return fmt::format("SetRemoteUrl {{ repo_id: {}, name: {}, url: {}, kind: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.url), dbg(value.kind));
}

std::string debug_text(effect::CheckoutConflictSide const& value)
{
    return fmt::format("CheckoutConflictSide {{ repo_id: {}, path: {}, side: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.side));
}

std::string debug_text(effect::CheckoutConflictBase const& value)
{
    return fmt::format("CheckoutConflictBase {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::AcceptConflictDeletion const& value)
{
    return fmt::format("AcceptConflictDeletion {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::LaunchMergetool const& value)
{
    return fmt::format("LaunchMergetool {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::Stash const& value)
{
    return fmt::format("Stash {{ repo_id: {}, message: {}, include_untracked: {} }}", dbg(value.repo_id), dbg(value.message), dbg(value.include_untracked));
}

std::string debug_text(effect::ApplyStash const& value)
{
    return fmt::format("ApplyStash {{ repo_id: {}, index: {} }}", dbg(value.repo_id), dbg(value.index));
}

std::string debug_text(effect::PopStash const& value)
{
    return fmt::format("PopStash {{ repo_id: {}, index: {} }}", dbg(value.repo_id), dbg(value.index));
}

std::string debug_text(effect::DropStash const& value)
{
    return fmt::format("DropStash {{ repo_id: {}, index: {} }}", dbg(value.repo_id), dbg(value.index));
}

std::string debug_text(effect::AddWorktree const& value)
{
    return fmt::format("AddWorktree {{ repo_id: {}, path: {}, reference: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.reference));
}

std::string debug_text(effect::RemoveWorktree const& value)
{
    return fmt::format("RemoveWorktree {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::ForceRemoveWorktree const& value)
{
    return fmt::format("ForceRemoveWorktree {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::CheckSubmoduleAddTrust const& value)
{
    return fmt::format("CheckSubmoduleAddTrust {{ repo_id: {}, url: {}, path: {}, branch: {}, name: {}, force: {} }}", dbg(value.repo_id), dbg(value.url), dbg(value.path), dbg(value.branch), dbg(value.name), dbg(value.force));
}

std::string debug_text(effect::AddSubmodule const& value)
{
    return fmt::format("AddSubmodule {{ repo_id: {}, url: {}, path: {}, branch: {}, name: {}, force: {}, approved_sources: {}, auth: {} }}", dbg(value.repo_id), dbg(value.url), dbg(value.path), dbg(value.branch), dbg(value.name), dbg(value.force), dbg(value.approved_sources), dbg(value.auth));
}

std::string debug_text(effect::CheckSubmoduleUpdateTrust const& value)
{
    return fmt::format("CheckSubmoduleUpdateTrust {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(effect::UpdateSubmodules const& value)
{
    return fmt::format("UpdateSubmodules {{ repo_id: {}, approved_sources: {}, auth: {} }}", dbg(value.repo_id), dbg(value.approved_sources), dbg(value.auth));
}

std::string debug_text(effect::CheckSubmoduleLoadTrust const& value)
{
    return fmt::format("CheckSubmoduleLoadTrust {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::LoadSubmodule const& value)
{
    return fmt::format("LoadSubmodule {{ repo_id: {}, path: {}, approved_sources: {}, auth: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.approved_sources), dbg(value.auth));
}

std::string debug_text(effect::ChangeSubmodulePointer const& value)
{
    return fmt::format("ChangeSubmodulePointer {{ repo_id: {}, path: {}, reference: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.reference));
}

std::string debug_text(effect::RemoveSubmodule const& value)
{
    return fmt::format("RemoveSubmodule {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(effect::ExportPatch const& value)
{
    return fmt::format("ExportPatch {{ repo_id: {}, commit_id: {}, dest: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.dest));
}

std::string debug_text(effect::ExportRangePatch const& value)
{
    return fmt::format("ExportRangePatch {{ repo_id: {}, from: {}, to: {}, dest: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.to), dbg(value.dest));
}

std::string debug_text(effect::ApplyPatch const& value)
{
    return fmt::format("ApplyPatch {{ repo_id: {}, patch: {} }}", dbg(value.repo_id), dbg(value.patch));
}

}

std::string_view effect_kind_name(EffectKind kind)
{
#define QUILLMERE_KIND_NAME(name) #name,
    static constexpr std::string_view names[] = { QUILLMERE_EFFECT_KINDS(QUILLMERE_KIND_NAME) };
#undef QUILLMERE_KIND_NAME
    return names[static_cast<size_t>(kind)];
}


std::string HistoryRewrite::debug_text() const
{
    if (auto const* move_down = std::get_if<history_rewrite::MoveDown>(&value))
        return fmt::format("MoveDown {{ selected_ids: {}, below: {} }}", dbg(move_down->selected_ids), dbg(move_down->below));
    return fmt::format("Drop {{ selected_ids: {} }}", dbg(std::get<history_rewrite::Drop>(value).selected_ids));
}

#define QUILLMERE_CLONE_CASE(name) QUILLMERE_CLOSED_CLONE_CASE(effect, name)
#define QUILLMERE_DESTROY_CASE(name) QUILLMERE_CLOSED_DESTROY_CASE(effect, name)
#define QUILLMERE_DEBUG_CASE(name) \
    case Kind::name:               \
        return state::debug_text(*static_cast<effect::name const*>(payload()));

void* Effect::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_EFFECT_KINDS(QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void Effect::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_EFFECT_KINDS(QUILLMERE_DESTROY_CASE)
    }
}

std::string Effect::debug_text() const
{
    switch (kind()) {
        QUILLMERE_EFFECT_KINDS(QUILLMERE_DEBUG_CASE)
    }
    std::unreachable();
}

}
