// The text forms and activity labels of the tracked git command kinds; copying
// and releasing them by kind.

#include "state/msg/repo_command_kind.h"

#include "state/msg/debug_text.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

std::string debug_text(repo_command::FetchAll const&)
{
    return "FetchAll";
}

std::string debug_text(repo_command::Pull const& value)
{
    return fmt::format("Pull {{ mode: {} }}", dbg(value.mode));
}

std::string debug_text(repo_command::PullBranch const& value)
{
    return fmt::format("PullBranch {{ remote: {}, branch: {} }}", dbg(value.remote), dbg(value.branch));
}

std::string debug_text(repo_command::Push const&)
{
    return "Push";
}

std::string debug_text(repo_command::PushAfterCommit const& value)
{
    return fmt::format("PushAfterCommit {{ target: {}, set_upstream: {} }}", dbg(value.target), dbg(value.set_upstream));
}

std::string debug_text(repo_command::ForcePush const&)
{
    return "ForcePush";
}

std::string debug_text(repo_command::ForcePushWithLease const& value)
{
    return fmt::format("ForcePushWithLease {{ lease: {} }}", dbg(value.lease));
}

std::string debug_text(repo_command::PushSetUpstream const& value)
{
    return fmt::format("PushSetUpstream {{ remote: {}, branch: {} }}", dbg(value.remote), dbg(value.branch));
}

std::string debug_text(repo_command::PushBranchToRemote const& value)
{
    return fmt::format("PushBranchToRemote {{ remote: {}, local_branch: {}, remote_branch: {} }}", dbg(value.remote), dbg(value.local_branch), dbg(value.remote_branch));
}

std::string debug_text(repo_command::SetUpstreamBranch const& value)
{
    return fmt::format("SetUpstreamBranch {{ branch: {}, upstream: {} }}", dbg(value.branch), dbg(value.upstream));
}

std::string debug_text(repo_command::UnsetUpstreamBranch const& value)
{
    return fmt::format("UnsetUpstreamBranch {{ branch: {} }}", dbg(value.branch));
}

std::string debug_text(repo_command::DeleteRemoteBranch const& value)
{
    return fmt::format("DeleteRemoteBranch {{ remote: {}, branch: {} }}", dbg(value.remote), dbg(value.branch));
}

std::string debug_text(repo_command::DeleteRemoteBranches const& value)
{
    return fmt::format("DeleteRemoteBranches {{ remote: {}, branches: {} }}", dbg(value.remote), dbg(value.branches));
}

std::string debug_text(repo_command::PruneMergedBranches const&)
{
    return "PruneMergedBranches";
}

std::string debug_text(repo_command::MergeRef const& value)
{
    return fmt::format("MergeRef {{ reference: {} }}", dbg(value.reference));
}

std::string debug_text(repo_command::MergeFastForward const& value)
{
    return fmt::format("MergeFastForward {{ reference: {} }}", dbg(value.reference));
}

std::string debug_text(repo_command::MergeNoFastForward const& value)
{
    return fmt::format("MergeNoFastForward {{ reference: {} }}", dbg(value.reference));
}

std::string debug_text(repo_command::MergeAbort const&)
{
    return "MergeAbort";
}

std::string debug_text(repo_command::SquashRef const& value)
{
    return fmt::format("SquashRef {{ reference: {} }}", dbg(value.reference));
}

std::string debug_text(repo_command::SquashCommits const& value)
{
    return fmt::format("SquashCommits {{ oldest: {}, expected_head: {}, message: {}, count: {} }}", dbg(value.oldest), dbg(value.expected_head), dbg(value.message), dbg(value.count));
}

std::string debug_text(repo_command::RewordCommit const& value)
{
    return fmt::format("RewordCommit {{ commit_id: {}, message: {} }}", dbg(value.commit_id), dbg(value.message));
}

std::string debug_text(repo_command::Rebase const& value)
{
    return fmt::format("Rebase {{ onto: {} }}", dbg(value.onto));
}

std::string debug_text(repo_command::RebaseContinue const&)
{
    return "RebaseContinue";
}

std::string debug_text(repo_command::RebaseAbort const&)
{
    return "RebaseAbort";
}

std::string debug_text(repo_command::InteractiveRebase const& value)
{
    return fmt::format("InteractiveRebase {{ base: {}, interactive: {} }}", dbg(value.base), dbg(value.interactive));
}

std::string debug_text(repo_command::InteractiveCherryPick const& value)
{
    return fmt::format("InteractiveCherryPick {{ entries: {} }}", dbg(value.entries));
}

std::string debug_text(repo_command::CherryPick const& value)
{
    return fmt::format("CherryPick {{ commit_id: {}, commit: {}, mainline: {}, summary: {} }}", dbg(value.commit_id), dbg(value.commit), dbg(value.mainline), dbg(value.summary));
}

std::string debug_text(repo_command::Reset const& value)
{
    return fmt::format("Reset {{ mode: {}, target: {} }}", dbg(value.mode), dbg(value.target));
}

std::string debug_text(repo_command::CreateTag const& value)
{
    return fmt::format("CreateTag {{ name: {}, target: {}, message: {}, annotated: {} }}", dbg(value.name), dbg(value.target), dbg(value.message), dbg(value.annotated));
}

std::string debug_text(repo_command::DeleteTag const& value)
{
    return fmt::format("DeleteTag {{ name: {} }}", dbg(value.name));
}

std::string debug_text(repo_command::PushTag const& value)
{
    return fmt::format("PushTag {{ remote: {}, name: {}, force: {} }}", dbg(value.remote), dbg(value.name), dbg(value.force));
}

std::string debug_text(repo_command::DeleteRemoteTag const& value)
{
    return fmt::format("DeleteRemoteTag {{ remote: {}, name: {} }}", dbg(value.remote), dbg(value.name));
}

std::string debug_text(repo_command::PruneLocalTags const&)
{
    return "PruneLocalTags";
}

std::string debug_text(repo_command::AddRemote const& value)
{
    return fmt::format("AddRemote {{ name: {}, url: {} }}", dbg(value.name), dbg(value.url));
}

std::string debug_text(repo_command::RemoveRemote const& value)
{
    return fmt::format("RemoveRemote {{ name: {} }}", dbg(value.name));
}

std::string debug_text(repo_command::SetRemoteUrl const& value)
{
    return fmt::format("SetRemoteUrl {{ name: {}, url: {}, kind: {} }}", dbg(value.name), dbg(value.url), dbg(value.kind));
}

std::string debug_text(repo_command::CheckoutConflict const& value)
{
    return fmt::format("CheckoutConflict {{ path: {}, side: {} }}", dbg(value.path), dbg(value.side));
}

std::string debug_text(repo_command::CheckoutConflictBase const& value)
{
    return fmt::format("CheckoutConflictBase {{ path: {} }}", dbg(value.path));
}

std::string debug_text(repo_command::AcceptConflictDeletion const& value)
{
    return fmt::format("AcceptConflictDeletion {{ path: {} }}", dbg(value.path));
}

std::string debug_text(repo_command::LaunchMergetool const& value)
{
    return fmt::format("LaunchMergetool {{ path: {} }}", dbg(value.path));
}

std::string debug_text(repo_command::SaveWorktreeFile const& value)
{
    return fmt::format("SaveWorktreeFile {{ path: {}, stage: {} }}", dbg(value.path), dbg(value.stage));
}

std::string debug_text(repo_command::AppendGitignorePatterns const& value)
{
    return fmt::format("AppendGitignorePatterns {{ patterns: {} }}", dbg(value.patterns));
}

std::string debug_text(repo_command::StageHunk const&)
{
    return "StageHunk";
}

std::string debug_text(repo_command::UnstageHunk const&)
{
    return "UnstageHunk";
}

std::string debug_text(repo_command::ApplyWorktreePatch const& value)
{
    return fmt::format("ApplyWorktreePatch {{ reverse: {} }}", dbg(value.reverse));
}

std::string debug_text(repo_command::ExportPatch const& value)
{
    return fmt::format("ExportPatch {{ commit_id: {}, dest: {} }}", dbg(value.commit_id), dbg(value.dest));
}

std::string debug_text(repo_command::ExportRangePatch const& value)
{
    return fmt::format("ExportRangePatch {{ from: {}, to: {}, dest: {} }}", dbg(value.from), dbg(value.to), dbg(value.dest));
}

std::string debug_text(repo_command::ApplyPatch const& value)
{
    return fmt::format("ApplyPatch {{ patch: {} }}", dbg(value.patch));
}

std::string debug_text(repo_command::AddWorktree const& value)
{
    return fmt::format("AddWorktree {{ path: {}, reference: {} }}", dbg(value.path), dbg(value.reference));
}

std::string debug_text(repo_command::RemoveWorktree const& value)
{
    return fmt::format("RemoveWorktree {{ path: {} }}", dbg(value.path));
}

std::string debug_text(repo_command::ForceRemoveWorktree const& value)
{
    return fmt::format("ForceRemoveWorktree {{ path: {} }}", dbg(value.path));
}

std::string debug_text(repo_command::AddSubmodule const& value)
{
    return fmt::format("AddSubmodule {{ url: {}, path: {}, branch: {}, name: {}, force: {}, approved_sources: {} }}", dbg(value.url), dbg(value.path), dbg(value.branch), dbg(value.name), dbg(value.force), dbg(value.approved_sources));
}

std::string debug_text(repo_command::UpdateSubmodules const& value)
{
    return fmt::format("UpdateSubmodules {{ approved_sources: {} }}", dbg(value.approved_sources));
}

std::string debug_text(repo_command::LoadSubmodule const& value)
{
    return fmt::format("LoadSubmodule {{ path: {}, approved_sources: {} }}", dbg(value.path), dbg(value.approved_sources));
}

std::string debug_text(repo_command::ChangeSubmodulePointer const& value)
{
    return fmt::format("ChangeSubmodulePointer {{ path: {}, reference: {} }}", dbg(value.path), dbg(value.reference));
}

std::string debug_text(repo_command::RemoveSubmodule const& value)
{
    return fmt::format("RemoveSubmodule {{ path: {} }}", dbg(value.path));
}

std::string debug_text(repo_command::RebuildCommitGraph const& value)
{
    return fmt::format("RebuildCommitGraph {{ retry: {} }}", dbg(value.retry));
}

}


std::string_view hook_activity_label(RepoCommandKind const& kind)
{
    switch (kind.tag()) {
    case RepoCommandKindTag::FetchAll:
        return "Fetch";
    case RepoCommandKindTag::Pull:
        return "Pull";
    case RepoCommandKindTag::PullBranch:
        return "Pull";
    case RepoCommandKindTag::Push:
        return "Push";
    case RepoCommandKindTag::PushAfterCommit:
        return "Push";
    case RepoCommandKindTag::ForcePush:
        return "Force push";
    case RepoCommandKindTag::ForcePushWithLease:
        return "Force push";
    case RepoCommandKindTag::PushSetUpstream:
        return "Push and set upstream";
    case RepoCommandKindTag::PushBranchToRemote:
        return "Push";
    case RepoCommandKindTag::SetUpstreamBranch:
        return "Set upstream";
    case RepoCommandKindTag::UnsetUpstreamBranch:
        return "Unset upstream";
    case RepoCommandKindTag::DeleteRemoteBranch:
        return "Delete remote branch";
    case RepoCommandKindTag::DeleteRemoteBranches:
        return "Delete remote branch";
    case RepoCommandKindTag::PruneMergedBranches:
        return "Prune branches";
    case RepoCommandKindTag::MergeRef:
        return "Merge";
    case RepoCommandKindTag::MergeFastForward:
        return "Fast-forward";
    case RepoCommandKindTag::MergeNoFastForward:
        return "Merge";
    case RepoCommandKindTag::MergeAbort:
        return "Abort merge";
    case RepoCommandKindTag::SquashRef:
        return "Squash";
    case RepoCommandKindTag::SquashCommits:
        return "Squash";
    case RepoCommandKindTag::RewordCommit:
        return "Reword";
    case RepoCommandKindTag::Rebase:
        return "Rebase";
    case RepoCommandKindTag::RebaseContinue:
        return "Rebase";
    case RepoCommandKindTag::RebaseAbort:
        return "Rebase";
    case RepoCommandKindTag::InteractiveRebase:
        return "Rebase";
    case RepoCommandKindTag::InteractiveCherryPick:
        return "Cherry-pick";
    case RepoCommandKindTag::CherryPick:
        return "Cherry-pick";
    case RepoCommandKindTag::Reset:
        return "Reset";
    case RepoCommandKindTag::CreateTag:
        return "Create tag";
    case RepoCommandKindTag::DeleteTag:
        return "Delete tag";
    case RepoCommandKindTag::PushTag:
        return "Push tag";
    case RepoCommandKindTag::DeleteRemoteTag:
        return "Delete remote tag";
    case RepoCommandKindTag::PruneLocalTags:
        return "Prune tags";
    case RepoCommandKindTag::AddRemote:
        return "Add remote";
    case RepoCommandKindTag::RemoveRemote:
        return "Remove remote";
    case RepoCommandKindTag::SetRemoteUrl:
        return "Set remote URL";
    case RepoCommandKindTag::CheckoutConflict:
        return "Resolve conflict";
    case RepoCommandKindTag::CheckoutConflictBase:
        return "Resolve conflict";
    case RepoCommandKindTag::AcceptConflictDeletion:
        return "Resolve conflict";
    case RepoCommandKindTag::LaunchMergetool:
        return "Mergetool";
    case RepoCommandKindTag::SaveWorktreeFile:
        return "Save file";
    case RepoCommandKindTag::AppendGitignorePatterns:
        return "Update .gitignore";
    case RepoCommandKindTag::StageHunk:
        return "Stage hunk";
    case RepoCommandKindTag::UnstageHunk:
        return "Unstage hunk";
    case RepoCommandKindTag::ApplyWorktreePatch:
        return "Apply worktree patch";
    case RepoCommandKindTag::ExportPatch:
        return "Export patch";
    case RepoCommandKindTag::ExportRangePatch:
        return "Export patch";
    case RepoCommandKindTag::ApplyPatch:
        return "Apply patch";
    case RepoCommandKindTag::AddWorktree:
        return "Add worktree";
    case RepoCommandKindTag::RemoveWorktree:
        return "Remove worktree";
    case RepoCommandKindTag::ForceRemoveWorktree:
        return "Remove worktree";
    case RepoCommandKindTag::AddSubmodule:
        return "Add submodule";
    case RepoCommandKindTag::UpdateSubmodules:
        return "Update submodules";
    case RepoCommandKindTag::LoadSubmodule:
        return "Load submodule";
    case RepoCommandKindTag::ChangeSubmodulePointer:
        return "Change submodule";
    case RepoCommandKindTag::RemoveSubmodule:
        return "Remove submodule";
    case RepoCommandKindTag::RebuildCommitGraph:
        return "Rebuild commit-graph";
    }
    return "";
}

std::string_view debug_name(RepoActionKind kind)
{
    static constexpr std::string_view names[] = { "CheckoutBranch", "CheckoutRemoteBranch", "CheckoutCommit", "CherryPickCommit",
        "RevertCommit", "CreateBranch", "CreateBranchAndCheckout", "CheckoutBranchThenRebase", "CheckoutBranchThenResetHard",
        "CheckoutBranchThenFastForward", "RenameBranch", "DeleteBranch", "ForceDeleteBranch", "DeleteBranches", "StagePath",
        "StagePaths", "UnstagePath", "UnstagePaths", "DiscardWorktreeChangesPath", "DiscardWorktreeChangesPaths", "Stash",
        "ApplyStash", "PopStash", "DropStash" };
    return names[static_cast<size_t>(kind)];
}

#define QUILLMERE_CLONE_CASE(name) QUILLMERE_CLOSED_CLONE_CASE(repo_command, name)
#define QUILLMERE_DESTROY_CASE(name) QUILLMERE_CLOSED_DESTROY_CASE(repo_command, name)
#define QUILLMERE_DEBUG_CASE(name) \
    case Kind::name:               \
        return state::debug_text(*static_cast<repo_command::name const*>(payload()));

void* RepoCommandKind::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_REPO_COMMAND_KINDS(QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void RepoCommandKind::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_REPO_COMMAND_KINDS(QUILLMERE_DESTROY_CASE)
    }
}

std::string RepoCommandKind::debug_text() const
{
    switch (kind()) {
        QUILLMERE_REPO_COMMAND_KINDS(QUILLMERE_DEBUG_CASE)
    }
    std::unreachable();
}

}
