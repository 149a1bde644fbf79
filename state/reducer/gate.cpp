#include "state/reducer/gate.h"

namespace state::reducer {

bool applies_without_git(MsgKind kind)
{
    switch (kind) {
    case MsgKind::CloseRepo:
    case MsgKind::CloseRepos:
    case MsgKind::ShowBannerError:
    case MsgKind::DismissBannerError:
    case MsgKind::MarkSecondaryWindow:
    case MsgKind::MarkMainWindow:
    case MsgKind::DismissFailedOperation:
    case MsgKind::DismissRepoError:
    case MsgKind::CancelGitOperation:
    case MsgKind::SubmitAuthPrompt:
    case MsgKind::CancelAuthPrompt:
    case MsgKind::SetGitRuntimeState:
    case MsgKind::SetGitLogSettings:
    case MsgKind::SetDefaultTagType:
    case MsgKind::SetActiveRepo:
    case MsgKind::ReorderRepoTabs:
    case MsgKind::ReorderTabGroup:
    case MsgKind::RepoWatchDegraded:
    case MsgKind::SetFetchPruneDeletedRemoteTrackingBranches:
    case MsgKind::SelectCommitMulti:
    case MsgKind::ClearCommitSelection:
    case MsgKind::ClearComparison:
    case MsgKind::MarkForComparison:
    case MsgKind::ClearComparisonMark:
    case MsgKind::OpenInlineSubmoduleDiff:
    case MsgKind::SelectInlineSubmoduleDiff:
    case MsgKind::CloseInlineSubmoduleDiff:
    case MsgKind::ClearDiffSelection:
    case MsgKind::EnsureSidebarData:
    case MsgKind::ToggleFileBrowserDir:
    case MsgKind::SetFileBrowserDirExpandedRecursive:
    case MsgKind::SetFileBrowserSearch:
    case MsgKind::RevealFileBrowserPath:
    case MsgKind::SetFileBrowserSource:
    case MsgKind::ExitDiffEditMode:
    case MsgKind::FinishCommitReveal:
    case MsgKind::SetSidebarMode:
    case MsgKind::AbortCloneRepo:
    case MsgKind::DismissClone:
    case MsgKind::AddSubmoduleTrusted:
    case MsgKind::UpdateSubmodulesTrusted:
    case MsgKind::LoadSubmoduleTrusted:
    case MsgKind::ConfirmSubmoduleTrustPrompt:
    case MsgKind::CancelSubmoduleTrustPrompt:
    case MsgKind::CreateTabGroup:
    case MsgKind::CreateTabGroupWithMembers:
    case MsgKind::ApplyTabGrouping:
    case MsgKind::AddTabToGroup:
    case MsgKind::RemoveTabFromGroup:
    case MsgKind::RenameTabGroup:
    case MsgKind::SetTabGroupColor:
    case MsgKind::ToggleTabGroupCollapsed:
    case MsgKind::SetTabGroupCollapsed:
    case MsgKind::UngroupTabGroup:
    case MsgKind::ClearActivity:
    case MsgKind::LoadInteractiveRebaseSetup:
    case MsgKind::OpenInteractiveCherryPickSetup:
    case MsgKind::CancelInteractiveRebaseSetup:
    case MsgKind::CancelInteractiveCherryPickSetup:
    case MsgKind::RecordConflictAutosolveTelemetry:
    case MsgKind::ConflictSetHideResolved:
    case MsgKind::ConflictApplyBulkChoice:
    case MsgKind::ConflictSetRegionChoice:
    case MsgKind::ConflictToggleRegionSource:
    case MsgKind::ConflictReplaceRegionSelection:
    case MsgKind::ConflictTogglePlanBlockSource:
    case MsgKind::ConflictReplacePlanBlockSelection:
    case MsgKind::ConflictSyncRegionResolutions:
    case MsgKind::ConflictApplyAutosolve:
    case MsgKind::ConflictResetResolutions:
    case MsgKind::ConflictSplitRegion:
    case MsgKind::ConflictAddManualAlignment:
    case MsgKind::ConflictClearManualAlignments:
    case MsgKind::ConflictJoinRegions:
    case MsgKind::Internal: // job results are never refused
        return true;
    default:
        return false;
    }
}

}
