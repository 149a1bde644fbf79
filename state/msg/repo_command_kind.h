#pragma once

// The tracked git commands whose outcome the store reports back, with the
// arguments that describe them, and the local actions. A command kind is
// also the command offered again after a failure or an authentication prompt.

#include "state/forward.h"
#include "state/msg/box.h"
#include "state/msg/closed_value.h"
#include "state/msg/record_types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace state {

/// Every record of `RepoCommandKind` in declaration order, the order of the discriminants,
/// each with the label of its tracked operation (see closed_value.h for the form).
#define QUILLMERE_REPO_COMMAND_RECORDS(R, T, F, Z, A) \
    R(FetchAll, "Fetch") \
    R(Pull, "Pull", F(mode, ::state::PullMode)) \
    R(PullBranch, "Pull", \
        F(remote, std::string) \
        F(branch, std::string)) \
    R(Push, "Push") \
    R(PushAfterCommit, "Push", \
        F(target, ::state::SafePushAfterCommitTarget) \
        Z(set_upstream, bool)) \
    R(ForcePush, "Force push") \
    R(ForcePushWithLease, "Force push", F(lease, ::state::ForcePushLease)) \
    R(PushSetUpstream, "Push and set upstream", \
        F(remote, std::string) \
        F(branch, std::string)) \
    R(PushBranchToRemote, "Push", \
        F(remote, std::string) \
        F(local_branch, std::string) \
        F(remote_branch, std::string)) \
    R(SetUpstreamBranch, "Set upstream", \
        F(branch, std::string) \
        F(upstream, std::string)) \
    R(UnsetUpstreamBranch, "Unset upstream", F(branch, std::string)) \
    R(DeleteRemoteBranch, "Delete remote branch", \
        F(remote, std::string) \
        F(branch, std::string)) \
    R(DeleteRemoteBranches, "Delete remote branch", \
        F(remote, std::string) \
        F(branches, std::vector<std::string>)) \
    R(PruneMergedBranches, "Prune branches") \
    R(MergeRef, "Merge", F(reference, std::string)) \
    R(MergeFastForward, "Fast-forward", F(reference, std::string)) \
    R(MergeNoFastForward, "Merge", F(reference, std::string)) \
    R(MergeAbort, "Abort merge") \
    R(SquashRef, "Squash", F(reference, std::string)) \
    R(SquashCommits, "Squash", \
        F(oldest, ::state::CommitId) \
        F(expected_head, ::state::CommitId) \
        F(message, std::string) \
        Z(count, uint64_t)) \
    R(RewordCommit, "Reword", \
        F(commit_id, ::state::CommitId) \
        F(message, std::string)) \
    R(Rebase, "Rebase", F(onto, std::string)) \
    R(RebaseContinue, "Rebase") \
    R(RebaseAbort, "Rebase") \
    R(InteractiveRebase, "Rebase", \
        F(base, std::string) \
        Z(interactive, bool)) \
    R(InteractiveCherryPick, "Cherry-pick", F(entries, std::vector<::state::InteractiveRebaseEntry>)) \
    R(CherryPick, "Cherry-pick", \
        F(commit_id, ::state::CommitId) \
        Z(commit, bool) \
        F(mainline, std::optional<uint64_t>) \
        F(summary, std::string)) \
    R(Reset, "Reset", \
        F(mode, ::state::ResetMode) \
        F(target, std::string)) \
    R(CreateTag, "Create tag", \
        F(name, std::string) \
        F(target, std::string) \
        F(message, std::optional<std::string>) \
        Z(annotated, bool)) \
    R(DeleteTag, "Delete tag", F(name, std::string)) \
    R(PushTag, "Push tag", \
        F(remote, std::string) \
        F(name, std::string) \
        Z(force, bool)) \
    R(DeleteRemoteTag, "Delete remote tag", \
        F(remote, std::string) \
        F(name, std::string)) \
    R(PruneLocalTags, "Prune tags") \
    R(AddRemote, "Add remote", \
        F(name, std::string) \
        F(url, std::string)) \
    R(RemoveRemote, "Remove remote", F(name, std::string)) \
    R(SetRemoteUrl, "Set remote URL", \
        F(name, std::string) \
        F(url, std::string) \
        F(kind, ::state::RemoteUrlKind)) \
    R(CheckoutConflict, "Resolve conflict", \
        F(path, std::filesystem::path) \
        F(side, ::state::ConflictSide)) \
    R(CheckoutConflictBase, "Resolve conflict", F(path, std::filesystem::path)) \
    R(AcceptConflictDeletion, "Resolve conflict", F(path, std::filesystem::path)) \
    R(LaunchMergetool, "Mergetool", F(path, std::filesystem::path)) \
    R(SaveWorktreeFile, "Save file", \
        F(path, std::filesystem::path) \
        Z(stage, bool)) \
    R(AppendGitignorePatterns, "Update .gitignore", F(patterns, std::vector<std::string>)) \
    R(StageHunk, "Stage hunk") \
    R(UnstageHunk, "Unstage hunk") \
    R(ApplyWorktreePatch, "Apply worktree patch", Z(reverse, bool)) \
    R(ExportPatch, "Export patch", \
        F(commit_id, ::state::CommitId) \
        F(dest, std::filesystem::path)) \
    R(ExportRangePatch, "Export patch", \
        F(from, ::state::CommitId) \
        F(to, std::optional<::state::CommitId>) \
        F(dest, std::filesystem::path)) \
    R(ApplyPatch, "Apply patch", F(patch, std::filesystem::path)) \
    R(AddWorktree, "Add worktree", \
        F(path, std::filesystem::path) \
        F(reference, std::optional<std::string>)) \
    R(RemoveWorktree, "Remove worktree", F(path, std::filesystem::path)) \
    R(ForceRemoveWorktree, "Remove worktree", F(path, std::filesystem::path)) \
    R(AddSubmodule, "Add submodule", \
        F(url, std::string) \
        F(path, std::filesystem::path) \
        F(branch, std::optional<std::string>) \
        F(name, std::optional<std::string>) \
        Z(force, bool) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>)) \
    R(UpdateSubmodules, "Update submodules", F(approved_sources, std::vector<::state::SubmoduleTrustTarget>)) \
    R(LoadSubmodule, "Load submodule", \
        F(path, std::filesystem::path) \
        F(approved_sources, std::vector<::state::SubmoduleTrustTarget>)) \
    R(ChangeSubmodulePointer, "Change submodule", \
        F(path, std::filesystem::path) \
        F(reference, std::string)) \
    R(RemoveSubmodule, "Remove submodule", F(path, std::filesystem::path)) \
    R(RebuildCommitGraph, "Rebuild commit-graph", F(retry, Box<::state::RepoCommandKind>))

#define QUILLMERE_COMMAND_STRUCT(name, label, ...) QUILLMERE_RECORD_STRUCT(name, __VA_ARGS__)
namespace repo_command {
QUILLMERE_REPO_COMMAND_RECORDS(QUILLMERE_COMMAND_STRUCT, QUILLMERE_COMMAND_STRUCT, QUILLMERE_FIELD_DECLARATION,
    QUILLMERE_ZEROED_FIELD_DECLARATION, QUILLMERE_ATTRIBUTED_FIELD_DECLARATION)
}
#undef QUILLMERE_COMMAND_STRUCT

/// The discriminant of a `RepoCommandKind`, in declaration order.
enum class RepoCommandKindTag : uint8_t { QUILLMERE_EACH_RECORD(QUILLMERE_REPO_COMMAND_RECORDS, QUILLMERE_RECORD_ENUMERATOR) };


#define QUILLMERE_KIND_OF(name, ...) QUILLMERE_CLOSED_KIND_OF(RepoCommandKind, RepoCommandKindTag, repo_command, name)
QUILLMERE_EACH_RECORD(QUILLMERE_REPO_COMMAND_RECORDS, QUILLMERE_KIND_OF)
#undef QUILLMERE_KIND_OF

/// A tracked git command with the arguments that describe it.
struct RepoCommandKind : ClosedValue<RepoCommandKind, RepoCommandKindTag> {
    using ClosedValue::ClosedValue;

    RepoCommandKindTag tag() const { return kind(); }
    std::string debug_text() const;

    static void* clone_payload(Kind kind, void const* payload);
    static void destroy_payload(Kind kind, void* payload) noexcept;
};

inline constexpr size_t repo_command_kind_count = QUILLMERE_EACH_RECORD(QUILLMERE_REPO_COMMAND_RECORDS, QUILLMERE_RECORD_COUNT) 0;

/// The short label under which the command's tracked operation is shown; depends on the kind only.
std::string_view hook_activity_label(RepoCommandKind const& kind);

/// Every local repository action reported by `RepoActionFinished`, in declaration order.
#define QUILLMERE_REPO_ACTION_KINDS(X) \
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
    X(RenameBranch) \
    X(DeleteBranch) \
    X(ForceDeleteBranch) \
    X(DeleteBranches) \
    X(StagePath) \
    X(StagePaths) \
    X(UnstagePath) \
    X(UnstagePaths) \
    X(DiscardWorktreeChangesPath) \
    X(DiscardWorktreeChangesPaths) \
    X(Stash) \
    X(ApplyStash) \
    X(PopStash) \
    X(DropStash)

/// A local repository action reported by `RepoActionFinished`.
enum class RepoActionKind : uint8_t { QUILLMERE_REPO_ACTION_KINDS(QUILLMERE_RECORD_ENUMERATOR) };

inline constexpr size_t repo_action_kind_count = QUILLMERE_REPO_ACTION_KINDS(QUILLMERE_RECORD_COUNT) 0;

std::string_view debug_name(RepoActionKind kind);

}
