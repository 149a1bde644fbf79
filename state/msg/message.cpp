// The text forms of the store messages; copying and releasing them by kind.

#include "state/msg/message.h"

#include "state/msg/debug_text.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

std::string debug_text(message::OpenRepo const& value)
{
    return fmt::format("OpenRepo({})", dbg(value.value));
}

std::string debug_text(message::OpenRepoFromExternalDrop const& value)
{
    return fmt::format("OpenRepoFromExternalDrop({})", dbg(value.value));
}

std::string debug_text(message::RestoreSession const& value)
{
    return fmt::format("RestoreSession {{ open_repos: {}, active_repo: {}, tab_groups: {} }}", dbg(value.open_repos), dbg(value.active_repo), dbg(value.tab_groups));
}

std::string debug_text(message::CloseRepo const& value)
{
    return fmt::format("CloseRepo {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::CloseRepos const& value)
{
    return fmt::format("CloseRepos {{ repo_ids: {}, activate_after: {} }}", dbg(value.repo_ids), dbg(value.activate_after));
}

std::string debug_text(message::ShowBannerError const& value)
{
    return fmt::format("ShowBannerError {{ repo_id: {}, message: {} }}", dbg(value.repo_id), dbg(value.message));
}

std::string debug_text(message::DismissBannerError const&)
{
    return "DismissBannerError";
}

std::string debug_text(message::MarkSecondaryWindow const&)
{
    return "MarkSecondaryWindow";
}

std::string debug_text(message::MarkMainWindow const&)
{
    return "MarkMainWindow";
}

std::string debug_text(message::DismissFailedOperation const&)
{
    return "DismissFailedOperation";
}

std::string debug_text(message::DismissRepoError const& value)
{
    return fmt::format("DismissRepoError {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::CancelGitOperation const& value)
{
    return fmt::format("CancelGitOperation {{ repo_id: {}, operation_id: {} }}", dbg(value.repo_id), dbg(value.operation_id));
}

std::string debug_text(message::SubmitAuthPrompt const& value)
{
    return fmt::format("SubmitAuthPrompt {{ username: {}, secret: {} }}", dbg(value.username), std::string("<redacted>"));
}

std::string debug_text(message::CancelAuthPrompt const&)
{
    return "CancelAuthPrompt";
}

std::string debug_text(message::SetGitRuntimeState const& value)
{
    return fmt::format("SetGitRuntimeState({})", dbg(value.value));
}

std::string debug_text(message::SetGitLogSettings const& value)
{
    return fmt::format("SetGitLogSettings {{ show_history_tags: {}, tag_fetch_mode: {} }}", dbg(value.show_history_tags), dbg(value.tag_fetch_mode));
}

std::string debug_text(message::SetDefaultTagType const& value)
{
    return fmt::format("SetDefaultTagType({})", dbg(value.value));
}

std::string debug_text(message::SetActiveRepo const& value)
{
    return fmt::format("SetActiveRepo {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::ReorderRepoTabs const& value)
{
    return fmt::format("ReorderRepoTabs {{ repo_id: {}, insert_before: {} }}", dbg(value.repo_id), dbg(value.insert_before));
}

std::string debug_text(message::ReorderTabGroup const& value)
{
    return fmt::format("ReorderTabGroup {{ group_id: {}, insert_before: {} }}", dbg(value.group_id), dbg(value.insert_before));
}

std::string debug_text(message::ReloadRepo const& value)
{
    return fmt::format("ReloadRepo {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::RepoActivated const& value)
{
    return fmt::format("RepoActivated {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::RepoExternallyChanged const& value)
{
    return fmt::format("RepoExternallyChanged {{ repo_id: {}, change: {} }}", dbg(value.repo_id), dbg(value.change));
}

std::string debug_text(message::RepoWatchDegraded const& value)
{
    return fmt::format("RepoWatchDegraded {{ repo_id: {}, reason: {} }}", dbg(value.repo_id), dbg(value.reason));
}

std::string debug_text(message::SetHistoryScope const& value)
{
    return fmt::format("SetHistoryScope {{ repo_id: {}, scope: {} }}", dbg(value.repo_id), dbg(value.scope));
}

std::string debug_text(message::SetHistoryAuthorFilter const& value)
{
    return fmt::format("SetHistoryAuthorFilter {{ repo_id: {}, author: {} }}", dbg(value.repo_id), dbg(value.author));
}

std::string debug_text(message::SetHistorySolo const& value)
{
    return fmt::format("SetHistorySolo {{ repo_id: {}, refs: {} }}", dbg(value.repo_id), dbg(value.refs));
}

std::string debug_text(message::SetFetchPruneDeletedRemoteTrackingBranches const& value)
{
    return fmt::format("SetFetchPruneDeletedRemoteTrackingBranches {{ repo_id: {}, enabled: {} }}", dbg(value.repo_id), dbg(value.enabled));
}

std::string debug_text(message::LoadMoreHistory const& value)
{
    return fmt::format("LoadMoreHistory {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::SelectCommit const& value)
{
    return fmt::format("SelectCommit {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(message::SelectCommitMulti const& value)
{
    return fmt::format("SelectCommitMulti {{ repo_id: {}, commit_id: {}, mode: {}, clicked_index: {}, visible_order: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.mode), dbg(value.clicked_index), dbg(value.visible_order));
}

std::string debug_text(message::ClearCommitSelection const& value)
{
    return fmt::format("ClearCommitSelection {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::CompareCommitRange const& value)
{
    return fmt::format("CompareCommitRange {{ repo_id: {}, from: {}, to: {}, from_label: {}, to_label: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.to), dbg(value.from_label), dbg(value.to_label));
}

std::string debug_text(message::CompareWithWorkingTree const& value)
{
    return fmt::format("CompareWithWorkingTree {{ repo_id: {}, from: {}, from_label: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.from_label));
}

std::string debug_text(message::ClearComparison const& value)
{
    return fmt::format("ClearComparison {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::MarkForComparison const& value)
{
    return fmt::format("MarkForComparison {{ repo_id: {}, commit_id: {}, label: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.label));
}

std::string debug_text(message::CompareWithMarked const& value)
{
    return fmt::format("CompareWithMarked {{ repo_id: {}, commit_id: {}, label: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.label));
}

std::string debug_text(message::ClearComparisonMark const& value)
{
    return fmt::format("ClearComparisonMark {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::SelectDiff const& value)
{
    return fmt::format("SelectDiff {{ repo_id: {}, target: {} }}", dbg(value.repo_id), dbg(value.target));
}

std::string debug_text(message::OpenInlineSubmoduleDiff const& value)
{
    return fmt::format("OpenInlineSubmoduleDiff {{ repo_id: {}, origin: {}, submodule_repo_path: {}, parent_submodule_path: {}, entries: {}, selected_ix: {} }}", dbg(value.repo_id), dbg(value.origin), dbg(value.submodule_repo_path), dbg(value.parent_submodule_path), dbg(value.entries), dbg(value.selected_ix));
}

std::string debug_text(message::SelectInlineSubmoduleDiff const& value)
{
    return fmt::format("SelectInlineSubmoduleDiff {{ repo_id: {}, selected_ix: {} }}", dbg(value.repo_id), dbg(value.selected_ix));
}

std::string debug_text(message::CloseInlineSubmoduleDiff const& value)
{
    return fmt::format("CloseInlineSubmoduleDiff {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::SelectConflictDiff const& value)
{
    return fmt::format("SelectConflictDiff {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::ClearDiffSelection const& value)
{
    return fmt::format("ClearDiffSelection {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::EnsureSidebarData const& value)
{
    return fmt::format("EnsureSidebarData {{ repo_id: {}, request: {} }}", dbg(value.repo_id), dbg(value.request));
}

std::string debug_text(message::LoadStashes const& value)
{
    return fmt::format("LoadStashes {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadConflictFile const& value)
{
    return fmt::format("LoadConflictFile {{ repo_id: {}, path: {}, mode: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.mode));
}

std::string debug_text(message::LoadReflog const& value)
{
    return fmt::format("LoadReflog {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadRecentCommitMessages const& value)
{
    return fmt::format("LoadRecentCommitMessages {{ repo_id: {}, limit: {} }}", dbg(value.repo_id), dbg(value.limit));
}

std::string debug_text(message::LoadHoverCommitMessage const& value)
{
    return fmt::format("LoadHoverCommitMessage {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(message::LoadCommitMessages const& value)
{
    return fmt::format("LoadCommitMessages {{ repo_id: {}, ids: {} }}", dbg(value.repo_id), dbg(value.ids));
}

std::string debug_text(message::LoadChangeRequestPreview const& value)
{
    return fmt::format("LoadChangeRequestPreview {{ repo_id: {}, base: {}, head: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.head));
}

std::string debug_text(message::LoadFileHistory const& value)
{
    return fmt::format("LoadFileHistory {{ repo_id: {}, path: {}, limit: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.limit));
}

std::string debug_text(message::LoadBlame const& value)
{
    return fmt::format("LoadBlame {{ repo_id: {}, path: {}, source: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.source));
}

std::string debug_text(message::LoadWorktrees const& value)
{
    return fmt::format("LoadWorktrees {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadWorktreeDirty const& value)
{
    return fmt::format("LoadWorktreeDirty {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::SelectWorktreeUncommitted const& value)
{
    return fmt::format("SelectWorktreeUncommitted {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::LoadRefMetadata const& value)
{
    return fmt::format("LoadRefMetadata {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadSubmodules const& value)
{
    return fmt::format("LoadSubmodules {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadTags const& value)
{
    return fmt::format("LoadTags {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadRemoteTags const& value)
{
    return fmt::format("LoadRemoteTags {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::RefreshBranches const& value)
{
    return fmt::format("RefreshBranches {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadFileBrowser const& value)
{
    return fmt::format("LoadFileBrowser {{ repo_id: {}, source: {} }}", dbg(value.repo_id), dbg(value.source));
}

std::string debug_text(message::ToggleFileBrowserDir const& value)
{
    return fmt::format("ToggleFileBrowserDir {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::SetFileBrowserDirExpandedRecursive const& value)
{
    return fmt::format("SetFileBrowserDirExpandedRecursive {{ repo_id: {}, path: {}, expanded: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.expanded));
}

std::string debug_text(message::SetFileBrowserSearch const& value)
{
    return fmt::format("SetFileBrowserSearch {{ repo_id: {}, query: {} }}", dbg(value.repo_id), dbg(value.query));
}

std::string debug_text(message::RevealFileBrowserPath const& value)
{
    return fmt::format("RevealFileBrowserPath {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::SetFileBrowserSource const& value)
{
    return fmt::format("SetFileBrowserSource {{ repo_id: {}, source: {} }}", dbg(value.repo_id), dbg(value.source));
}

std::string debug_text(message::OpenFileContent const& value)
{
    return fmt::format("OpenFileContent {{ repo_id: {}, source: {}, path: {} }}", dbg(value.repo_id), dbg(value.source), dbg(value.path));
}

std::string debug_text(message::LoadAllFiles const& value)
{
    return fmt::format("LoadAllFiles {{ repo_id: {}, source: {} }}", dbg(value.repo_id), dbg(value.source));
}

std::string debug_text(message::OpenFileEditor const& value)
{
    return fmt::format("OpenFileEditor {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::ExitDiffEditMode const& value)
{
    return fmt::format("ExitDiffEditMode {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::OpenFileAtCommitParent const& value)
{
    return fmt::format("OpenFileAtCommitParent {{ repo_id: {}, commit_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.path));
}

std::string debug_text(message::OpenFileAtCommit const& value)
{
    return fmt::format("OpenFileAtCommit {{ repo_id: {}, commit_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.path));
}

std::string debug_text(message::BrowseRepositoryAtCommit const& value)
{
    return fmt::format("BrowseRepositoryAtCommit {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(message::RevealCommit const& value)
{
    return fmt::format("RevealCommit {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(message::FinishCommitReveal const& value)
{
    return fmt::format("FinishCommitReveal {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::ResetBrowseToLive const& value)
{
    return fmt::format("ResetBrowseToLive {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::ViewerNavBack const& value)
{
    return fmt::format("ViewerNavBack {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::ViewerNavForward const& value)
{
    return fmt::format("ViewerNavForward {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::GlobalNavBack const& value)
{
    return fmt::format("GlobalNavBack {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::GlobalNavForward const& value)
{
    return fmt::format("GlobalNavForward {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::SetSidebarMode const& value)
{
    return fmt::format("SetSidebarMode {{ mode: {} }}", dbg(value.mode));
}

std::string debug_text(message::StageHunk const& value)
{
    return fmt::format("StageHunk {{ repo_id: {}, patch: {} }}", dbg(value.repo_id), dbg(value.patch));
}

std::string debug_text(message::UnstageHunk const& value)
{
    return fmt::format("UnstageHunk {{ repo_id: {}, patch: {} }}", dbg(value.repo_id), dbg(value.patch));
}

std::string debug_text(message::ApplyWorktreePatch const& value)
{
    return fmt::format("ApplyWorktreePatch {{ repo_id: {}, patch: {}, reverse: {} }}", dbg(value.repo_id), dbg(value.patch), dbg(value.reverse));
}

std::string debug_text(message::CheckoutBranch const& value)
{
    return fmt::format("CheckoutBranch {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(message::CheckoutRemoteBranch const& value)
{
    return fmt::format("CheckoutRemoteBranch {{ repo_id: {}, remote: {}, branch: {}, local_branch: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch), dbg(value.local_branch));
}

std::string debug_text(message::CheckoutCommit const& value)
{
    return fmt::format("CheckoutCommit {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(message::CherryPickCommit const& value)
{
    return fmt::format("CherryPickCommit {{ repo_id: {}, commit_id: {}, commit: {}, mainline: {}, summary: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.commit), dbg(value.mainline), dbg(value.summary));
}

std::string debug_text(message::RevertCommit const& value)
{
    return fmt::format("RevertCommit {{ repo_id: {}, commit_id: {} }}", dbg(value.repo_id), dbg(value.commit_id));
}

std::string debug_text(message::CreateBranch const& value)
{
    return fmt::format("CreateBranch {{ repo_id: {}, name: {}, target: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.target));
}

std::string debug_text(message::CreateBranchAndCheckout const& value)
{
    return fmt::format("CreateBranchAndCheckout {{ repo_id: {}, name: {}, target: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.target));
}

std::string debug_text(message::CheckoutBranchThenRebase const& value)
{
    return fmt::format("CheckoutBranchThenRebase {{ repo_id: {}, branch: {}, onto: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.onto));
}

std::string debug_text(message::CheckoutBranchThenResetHard const& value)
{
    return fmt::format("CheckoutBranchThenResetHard {{ repo_id: {}, branch: {}, target: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.target));
}

std::string debug_text(message::CheckoutBranchThenFastForward const& value)
{
    return fmt::format("CheckoutBranchThenFastForward {{ repo_id: {}, branch: {}, onto: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.onto));
}

std::string debug_text(message::CheckoutBranchThenLoadInteractiveRebaseSetup const& value)
{
    return fmt::format("CheckoutBranchThenLoadInteractiveRebaseSetup {{ repo_id: {}, branch: {}, base: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.base));
}

std::string debug_text(message::RenameBranch const& value)
{
    return fmt::format("RenameBranch {{ repo_id: {}, old_name: {}, new_name: {} }}", dbg(value.repo_id), dbg(value.old_name), dbg(value.new_name));
}

std::string debug_text(message::DeleteBranch const& value)
{
    return fmt::format("DeleteBranch {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(message::ForceDeleteBranch const& value)
{
    return fmt::format("ForceDeleteBranch {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(message::DeleteBranches const& value)
{
    return fmt::format("DeleteBranches {{ repo_id: {}, names: {}, force: {} }}", dbg(value.repo_id), dbg(value.names), dbg(value.force));
}

std::string debug_text(message::CloneRepo const& value)
{
    return fmt::format("CloneRepo {{ url: {}, dest: {} }}", dbg(value.url), dbg(value.dest));
}

std::string debug_text(message::AbortCloneRepo const& value)
{
    return fmt::format("AbortCloneRepo {{ dest: {} }}", dbg(value.dest));
}

std::string debug_text(message::DismissClone const& value)
{
    return fmt::format("DismissClone {{ dest: {} }}", dbg(value.dest));
}

std::string debug_text(message::ExportPatch const& value)
{
    return fmt::format("ExportPatch {{ repo_id: {}, commit_id: {}, dest: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.dest));
}

std::string debug_text(message::ExportRangePatch const& value)
{
    return fmt::format("ExportRangePatch {{ repo_id: {}, from: {}, to: {}, dest: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.to), dbg(value.dest));
}

std::string debug_text(message::ApplyPatch const& value)
{
    return fmt::format("ApplyPatch {{ repo_id: {}, patch: {} }}", dbg(value.repo_id), dbg(value.patch));
}

std::string debug_text(message::AddWorktree const& value)
{
    return fmt::format("AddWorktree {{ repo_id: {}, path: {}, reference: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.reference));
}

std::string debug_text(message::RemoveWorktree const& value)
{
    return fmt::format("RemoveWorktree {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::ForceRemoveWorktree const& value)
{
    return fmt::format("ForceRemoveWorktree {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::AddSubmodule const& value)
{
    return fmt::format("AddSubmodule {{ repo_id: {}, url: {}, path: {}, branch: {}, name: {}, force: {} }}", dbg(value.repo_id), dbg(value.url), dbg(value.path), dbg(value.branch), dbg(value.name), dbg(value.force));
}

std::string debug_text(message::AddSubmoduleTrusted const& value)
{
    return fmt::format("AddSubmoduleTrusted {{ repo_id: {}, url: {}, path: {}, branch: {}, name: {}, force: {}, approved_sources: {} }}", dbg(value.repo_id), dbg(value.url), dbg(value.path), dbg(value.branch), dbg(value.name), dbg(value.force), dbg(value.approved_sources));
}

std::string debug_text(message::UpdateSubmodules const& value)
{
    return fmt::format("UpdateSubmodules {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::UpdateSubmodulesTrusted const& value)
{
    return fmt::format("UpdateSubmodulesTrusted {{ repo_id: {}, approved_sources: {} }}", dbg(value.repo_id), dbg(value.approved_sources));
}

std::string debug_text(message::LoadSubmodule const& value)
{
    return fmt::format("LoadSubmodule {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::LoadSubmoduleTrusted const& value)
{
    return fmt::format("LoadSubmoduleTrusted {{ repo_id: {}, path: {}, approved_sources: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.approved_sources));
}

std::string debug_text(message::ConfirmSubmoduleTrustPrompt const&)
{
    return "ConfirmSubmoduleTrustPrompt";
}

std::string debug_text(message::CancelSubmoduleTrustPrompt const&)
{
    return "CancelSubmoduleTrustPrompt";
}

std::string debug_text(message::ChangeSubmodulePointer const& value)
{
    return fmt::format("ChangeSubmodulePointer {{ repo_id: {}, path: {}, reference: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.reference));
}

std::string debug_text(message::RemoveSubmodule const& value)
{
    return fmt::format("RemoveSubmodule {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::StagePath const& value)
{
    return fmt::format("StagePath {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::StagePaths const& value)
{
    return fmt::format("StagePaths {{ repo_id: {}, paths: {} }}", dbg(value.repo_id), dbg(value.paths));
}

std::string debug_text(message::UnstagePath const& value)
{
    return fmt::format("UnstagePath {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::UnstagePaths const& value)
{
    return fmt::format("UnstagePaths {{ repo_id: {}, paths: {} }}", dbg(value.repo_id), dbg(value.paths));
}

std::string debug_text(message::DiscardWorktreeChangesPath const& value)
{
    return fmt::format("DiscardWorktreeChangesPath {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::DiscardWorktreeChangesPaths const& value)
{
    return fmt::format("DiscardWorktreeChangesPaths {{ repo_id: {}, paths: {} }}", dbg(value.repo_id), dbg(value.paths));
}

std::string debug_text(message::SaveWorktreeFile const& value)
{
    return fmt::format("SaveWorktreeFile {{ repo_id: {}, path: {}, contents: {}, stage: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.contents), dbg(value.stage));
}

std::string debug_text(message::AppendGitignorePatterns const& value)
{
    return fmt::format("AppendGitignorePatterns {{ repo_id: {}, patterns: {} }}", dbg(value.repo_id), dbg(value.patterns));
}

std::string debug_text(message::Commit const& value)
{
    return fmt::format("Commit {{ repo_id: {}, message: {}, push_after_commit: {}, identity: {} }}", dbg(value.repo_id), dbg(value.message), dbg(value.push_after_commit), dbg(value.identity));
}

std::string debug_text(message::CommitAmend const& value)
{
    return fmt::format("CommitAmend {{ repo_id: {}, message: {}, push_after_commit: {}, identity: {} }}", dbg(value.repo_id), dbg(value.message), dbg(value.push_after_commit), dbg(value.identity));
}

std::string debug_text(message::SafePushAfterCommit const& value)
{
    return fmt::format("SafePushAfterCommit {{ repo_id: {}, context: {} }}", dbg(value.repo_id), dbg(value.context));
}

std::string debug_text(message::CreateTabGroup const& value)
{
    return fmt::format("CreateTabGroup {{ repo_id: {}, name: {}, color: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.color));
}

std::string debug_text(message::CreateTabGroupWithMembers const& value)
{
    return fmt::format("CreateTabGroupWithMembers {{ repo_ids: {}, name: {}, color: {} }}", dbg(value.repo_ids), dbg(value.name), dbg(value.color));
}

std::string debug_text(message::ApplyTabGrouping const& value)
{
    return fmt::format("ApplyTabGrouping {{ grouping: {} }}", dbg(value.grouping));
}

std::string debug_text(message::AddTabToGroup const& value)
{
    return fmt::format("AddTabToGroup {{ repo_id: {}, group_id: {} }}", dbg(value.repo_id), dbg(value.group_id));
}

std::string debug_text(message::RemoveTabFromGroup const& value)
{
    return fmt::format("RemoveTabFromGroup {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::RenameTabGroup const& value)
{
    return fmt::format("RenameTabGroup {{ group_id: {}, name: {} }}", dbg(value.group_id), dbg(value.name));
}

std::string debug_text(message::SetTabGroupColor const& value)
{
    return fmt::format("SetTabGroupColor {{ group_id: {}, color: {} }}", dbg(value.group_id), dbg(value.color));
}

std::string debug_text(message::ToggleTabGroupCollapsed const& value)
{
    return fmt::format("ToggleTabGroupCollapsed {{ group_id: {} }}", dbg(value.group_id));
}

std::string debug_text(message::SetTabGroupCollapsed const& value)
{
    return fmt::format("SetTabGroupCollapsed {{ group_id: {}, collapsed: {} }}", dbg(value.group_id), dbg(value.collapsed));
}

std::string debug_text(message::UngroupTabGroup const& value)
{
    return fmt::format("UngroupTabGroup {{ group_id: {} }}", dbg(value.group_id));
}

std::string debug_text(message::FetchAll const& value)
{
    return fmt::format("FetchAll {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::ClearActivity const& value)
{
    return fmt::format("ClearActivity {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::PruneMergedBranches const& value)
{
    return fmt::format("PruneMergedBranches {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::PruneLocalTags const& value)
{
    return fmt::format("PruneLocalTags {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::RebuildCommitGraph const& value)
{
    return fmt::format("RebuildCommitGraph {{ repo_id: {}, retry: {} }}", dbg(value.repo_id), dbg(value.retry));
}

std::string debug_text(message::Pull const& value)
{
    return fmt::format("Pull {{ repo_id: {}, mode: {} }}", dbg(value.repo_id), dbg(value.mode));
}

std::string debug_text(message::PullBranch const& value)
{
    return fmt::format("PullBranch {{ repo_id: {}, remote: {}, branch: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch));
}

std::string debug_text(message::MergeRef const& value)
{
    return fmt::format("MergeRef {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(message::MergeFastForward const& value)
{
    return fmt::format("MergeFastForward {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(message::MergeNoFastForward const& value)
{
    return fmt::format("MergeNoFastForward {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(message::SquashRef const& value)
{
    return fmt::format("SquashRef {{ repo_id: {}, reference: {} }}", dbg(value.repo_id), dbg(value.reference));
}

std::string debug_text(message::Push const& value)
{
    return fmt::format("Push {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::PushAfterCommit const& value)
{
    return fmt::format("PushAfterCommit {{ repo_id: {}, target: {}, set_upstream: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.set_upstream));
}

std::string debug_text(message::ForcePush const& value)
{
    return fmt::format("ForcePush {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::ForcePushWithLease const& value)
{
    return fmt::format("ForcePushWithLease {{ repo_id: {}, lease: {} }}", dbg(value.repo_id), dbg(value.lease));
}

std::string debug_text(message::PushSetUpstream const& value)
{
    return fmt::format("PushSetUpstream {{ repo_id: {}, remote: {}, branch: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch));
}

std::string debug_text(message::PushBranchToRemote const& value)
{
    return fmt::format("PushBranchToRemote {{ repo_id: {}, remote: {}, local_branch: {}, remote_branch: {}, auth: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.local_branch), dbg(value.remote_branch), dbg(value.auth));
}

std::string debug_text(message::CreateChangeRequest const& value)
{
    return fmt::format("CreateChangeRequest {{ repo_id: {}, push: {}, session: {}, request: {}, auth: {} }}", dbg(value.repo_id), dbg(value.push), dbg(value.session), dbg(value.request), dbg(value.auth));
}

std::string debug_text(message::SetUpstreamBranch const& value)
{
    return fmt::format("SetUpstreamBranch {{ repo_id: {}, branch: {}, upstream: {} }}", dbg(value.repo_id), dbg(value.branch), dbg(value.upstream));
}

std::string debug_text(message::UnsetUpstreamBranch const& value)
{
    return fmt::format("UnsetUpstreamBranch {{ repo_id: {}, branch: {} }}", dbg(value.repo_id), dbg(value.branch));
}

std::string debug_text(message::DeleteRemoteBranch const& value)
{
    return fmt::format("DeleteRemoteBranch {{ repo_id: {}, remote: {}, branch: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branch));
}

std::string debug_text(message::DeleteRemoteBranches const& value)
{
    return fmt::format("DeleteRemoteBranches {{ repo_id: {}, remote: {}, branches: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.branches));
}

std::string debug_text(message::Reset const& value)
{
    return fmt::format("Reset {{ repo_id: {}, target: {}, mode: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.mode));
}

std::string debug_text(message::PrepareSquash const& value)
{
    return fmt::format("PrepareSquash {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::SquashSelectedCommits const& value)
{
    return fmt::format("SquashSelectedCommits {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::SquashCommits const& value)
{
    return fmt::format("SquashCommits {{ repo_id: {}, oldest: {}, expected_head: {}, message: {}, count: {} }}", dbg(value.repo_id), dbg(value.oldest), dbg(value.expected_head), dbg(value.message), dbg(value.count));
}

std::string debug_text(message::DropSelectedCommits const& value)
{
    return fmt::format("DropSelectedCommits {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::MoveSelectedCommitsDown const& value)
{
    return fmt::format("MoveSelectedCommitsDown {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::RewordCommit const& value)
{
    return fmt::format("RewordCommit {{ repo_id: {}, commit_id: {}, message: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.message));
}

std::string debug_text(message::Rebase const& value)
{
    return fmt::format("Rebase {{ repo_id: {}, onto: {} }}", dbg(value.repo_id), dbg(value.onto));
}

std::string debug_text(message::RebaseContinue const& value)
{
    return fmt::format("RebaseContinue {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::RebaseAbort const& value)
{
    return fmt::format("RebaseAbort {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::LoadInteractiveRebaseSetup const& value)
{
    return fmt::format("LoadInteractiveRebaseSetup {{ repo_id: {}, base: {} }}", dbg(value.repo_id), dbg(value.base));
}

std::string debug_text(message::OpenInteractiveCherryPickSetup const& value)
{
    return fmt::format("OpenInteractiveCherryPickSetup {{ repo_id: {}, entries: {}, source_colors: {} }}", dbg(value.repo_id), dbg(value.entries), dbg(value.source_colors));
}

std::string debug_text(message::InteractiveRebase const& value)
{
    return fmt::format("InteractiveRebase {{ repo_id: {}, base: {}, entries: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.entries));
}

std::string debug_text(message::InteractiveCherryPick const& value)
{
    return fmt::format("InteractiveCherryPick {{ repo_id: {}, entries: {} }}", dbg(value.repo_id), dbg(value.entries));
}

std::string debug_text(message::CancelInteractiveRebaseSetup const& value)
{
    return fmt::format("CancelInteractiveRebaseSetup {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::CancelInteractiveCherryPickSetup const& value)
{
    return fmt::format("CancelInteractiveCherryPickSetup {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::MergeAbort const& value)
{
    return fmt::format("MergeAbort {{ repo_id: {} }}", dbg(value.repo_id));
}

std::string debug_text(message::CreateTag const& value)
{
    return fmt::format("CreateTag {{ repo_id: {}, name: {}, target: {}, message: {}, annotated: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.target), dbg(value.message), dbg(value.annotated));
}

std::string debug_text(message::DeleteTag const& value)
{
    return fmt::format("DeleteTag {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(message::PushTag const& value)
{
    return fmt::format("PushTag {{ repo_id: {}, remote: {}, name: {}, force: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.name), dbg(value.force));
}

std::string debug_text(message::DeleteRemoteTag const& value)
{
    return fmt::format("DeleteRemoteTag {{ repo_id: {}, remote: {}, name: {} }}", dbg(value.repo_id), dbg(value.remote), dbg(value.name));
}

std::string debug_text(message::AddRemote const& value)
{
    return fmt::format("AddRemote {{ repo_id: {}, name: {}, url: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.url));
}

std::string debug_text(message::RemoveRemote const& value)
{
    return fmt::format("RemoveRemote {{ repo_id: {}, name: {} }}", dbg(value.repo_id), dbg(value.name));
}

std::string debug_text(message::SetRemoteUrl const& value)
{
    return fmt::format("SetRemoteUrl {{ repo_id: {}, name: {}, url: {}, kind: {} }}", dbg(value.repo_id), dbg(value.name), dbg(value.url), dbg(value.kind));
}

std::string debug_text(message::CheckoutConflictSide const& value)
{
    return fmt::format("CheckoutConflictSide {{ repo_id: {}, path: {}, side: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.side));
}

std::string debug_text(message::AcceptConflictDeletion const& value)
{
    return fmt::format("AcceptConflictDeletion {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::CheckoutConflictBase const& value)
{
    return fmt::format("CheckoutConflictBase {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::LaunchMergetool const& value)
{
    return fmt::format("LaunchMergetool {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::RecordConflictAutosolveTelemetry const& value)
{
    return fmt::format("RecordConflictAutosolveTelemetry {{ repo_id: {}, path: {}, mode: {}, total_conflicts_before: {}, total_conflicts_after: {}, unresolved_before: {}, unresolved_after: {}, stats: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.mode), dbg(value.total_conflicts_before), dbg(value.total_conflicts_after), dbg(value.unresolved_before), dbg(value.unresolved_after), dbg(value.stats));
}

std::string debug_text(message::ConflictSetHideResolved const& value)
{
    return fmt::format("ConflictSetHideResolved {{ repo_id: {}, path: {}, hide_resolved: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.hide_resolved));
}

std::string debug_text(message::ConflictApplyBulkChoice const& value)
{
    return fmt::format("ConflictApplyBulkChoice {{ repo_id: {}, path: {}, choice: {}, scope: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.choice), dbg(value.scope));
}

std::string debug_text(message::ConflictSetRegionChoice const& value)
{
    return fmt::format("ConflictSetRegionChoice {{ repo_id: {}, path: {}, region_index: {}, choice: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.region_index), dbg(value.choice));
}

std::string debug_text(message::ConflictToggleRegionSource const& value)
{
    return fmt::format("ConflictToggleRegionSource {{ repo_id: {}, path: {}, region_index: {}, source: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.region_index), dbg(value.source));
}

std::string debug_text(message::ConflictReplaceRegionSelection const& value)
{
    return fmt::format("ConflictReplaceRegionSelection {{ repo_id: {}, path: {}, region_index: {}, selection: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.region_index), dbg(value.selection));
}

std::string debug_text(message::ConflictTogglePlanBlockSource const& value)
{
    return fmt::format("ConflictTogglePlanBlockSource {{ repo_id: {}, path: {}, block_id: {}, source: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.block_id), dbg(value.source));
}

std::string debug_text(message::ConflictReplacePlanBlockSelection const& value)
{
    return fmt::format("ConflictReplacePlanBlockSelection {{ repo_id: {}, path: {}, block_id: {}, selection: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.block_id), dbg(value.selection));
}

std::string debug_text(message::ConflictSyncRegionResolutions const& value)
{
    return fmt::format("ConflictSyncRegionResolutions {{ repo_id: {}, path: {}, updates: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.updates));
}

std::string debug_text(message::ConflictApplyAutosolve const& value)
{
    return fmt::format("ConflictApplyAutosolve {{ repo_id: {}, path: {}, mode: {}, whitespace_normalize: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.mode), dbg(value.whitespace_normalize));
}

std::string debug_text(message::ConflictResetResolutions const& value)
{
    return fmt::format("ConflictResetResolutions {{ repo_id: {}, path: {} }}", dbg(value.repo_id), dbg(value.path));
}

std::string debug_text(message::ConflictSplitRegion const& value)
{
    return fmt::format("ConflictSplitRegion {{ repo_id: {}, path: {}, region_index: {}, boundaries: {}, expected_conflict_rev: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.region_index), dbg(value.boundaries), dbg(value.expected_conflict_rev));
}

std::string debug_text(message::ConflictAddManualAlignment const& value)
{
    return fmt::format("ConflictAddManualAlignment {{ repo_id: {}, path: {}, alignment: {}, expected_conflict_rev: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.alignment), dbg(value.expected_conflict_rev));
}

std::string debug_text(message::ConflictClearManualAlignments const& value)
{
    return fmt::format("ConflictClearManualAlignments {{ repo_id: {}, path: {}, expected_conflict_rev: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.expected_conflict_rev));
}

std::string debug_text(message::ConflictJoinRegions const& value)
{
    return fmt::format("ConflictJoinRegions {{ repo_id: {}, path: {}, region_index: {}, expected_conflict_rev: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.region_index), dbg(value.expected_conflict_rev));
}

std::string debug_text(message::Stash const& value)
{
    return fmt::format("Stash {{ repo_id: {}, message: {}, include_untracked: {} }}", dbg(value.repo_id), dbg(value.message), dbg(value.include_untracked));
}

std::string debug_text(message::ApplyStash const& value)
{
    return fmt::format("ApplyStash {{ repo_id: {}, index: {} }}", dbg(value.repo_id), dbg(value.index));
}

std::string debug_text(message::PopStash const& value)
{
    return fmt::format("PopStash {{ repo_id: {}, index: {} }}", dbg(value.repo_id), dbg(value.index));
}

std::string debug_text(message::DropStash const& value)
{
    return fmt::format("DropStash {{ repo_id: {}, index: {} }}", dbg(value.repo_id), dbg(value.index));
}

std::string debug_text(message::Internal const& value)
{
    return fmt::format("Internal({})", dbg(value.value));
}

}

std::string_view msg_kind_name(MsgKind kind)
{
#define QUILLMERE_KIND_NAME(name) #name,
    static constexpr std::string_view names[] = { QUILLMERE_MSG_KINDS(QUILLMERE_KIND_NAME) };
#undef QUILLMERE_KIND_NAME
    return names[static_cast<size_t>(kind)];
}


std::string msg_trace_name(Msg const& message)
{
    if (auto const* result = message.internal())
        return internal_msg_trace_name(*result);
    return std::string(msg_kind_name(message.kind()));
}

#define QUILLMERE_CLONE_CASE(name) QUILLMERE_CLOSED_CLONE_CASE(message, name)
#define QUILLMERE_DESTROY_CASE(name) QUILLMERE_CLOSED_DESTROY_CASE(message, name)
#define QUILLMERE_DEBUG_CASE(name) \
    case Kind::name:               \
        return state::debug_text(*static_cast<message::name const*>(payload()));

void* Msg::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_MSG_KINDS(QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void Msg::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_MSG_KINDS(QUILLMERE_DESTROY_CASE)
    }
}

std::string Msg::debug_text() const
{
    switch (kind()) {
        QUILLMERE_MSG_KINDS(QUILLMERE_DEBUG_CASE)
    }
    std::unreachable();
}

}
