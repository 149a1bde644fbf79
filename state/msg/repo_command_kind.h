#pragma once

// The tracked git commands whose outcome the store reports back, with the
// arguments that describe them, and the local actions. A command kind is
// also the command offered again after a failure or an authentication prompt.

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

struct RepoCommandKind;

namespace repo_command {

struct FetchAll { };
struct Pull {
    ::state::PullMode mode;
};
struct PullBranch {
    std::string remote;
    std::string branch;
};
struct Push { };
struct PushAfterCommit {
    ::state::SafePushAfterCommitTarget target;
    bool set_upstream = false;
};
struct ForcePush { };
struct ForcePushWithLease {
    ::state::ForcePushLease lease;
};
struct PushSetUpstream {
    std::string remote;
    std::string branch;
};
struct PushBranchToRemote {
    std::string remote;
    std::string local_branch;
    std::string remote_branch;
};
struct SetUpstreamBranch {
    std::string branch;
    std::string upstream;
};
struct UnsetUpstreamBranch {
    std::string branch;
};
struct DeleteRemoteBranch {
    std::string remote;
    std::string branch;
};
struct DeleteRemoteBranches {
    std::string remote;
    std::vector<std::string> branches;
};
struct PruneMergedBranches { };
struct MergeRef {
    std::string reference;
};
struct MergeFastForward {
    std::string reference;
};
struct MergeNoFastForward {
    std::string reference;
};
struct MergeAbort { };
struct SquashRef {
    std::string reference;
};
struct SquashCommits {
    ::state::CommitId oldest;
    ::state::CommitId expected_head;
    std::string message;
    uint64_t count = 0;
};
struct RewordCommit {
    ::state::CommitId commit_id;
    std::string message;
};
struct Rebase {
    std::string onto;
};
struct RebaseContinue { };
struct RebaseAbort { };
struct InteractiveRebase {
    std::string base;
    bool interactive = false;
};
struct InteractiveCherryPick {
    std::vector<::state::InteractiveRebaseEntry> entries;
};
struct CherryPick {
    ::state::CommitId commit_id;
    bool commit = false;
    std::optional<uint64_t> mainline;
    std::string summary;
};
struct Reset {
    ::state::ResetMode mode;
    std::string target;
};
struct CreateTag {
    std::string name;
    std::string target;
    std::optional<std::string> message;
    bool annotated = false;
};
struct DeleteTag {
    std::string name;
};
struct PushTag {
    std::string remote;
    std::string name;
    bool force = false;
};
struct DeleteRemoteTag {
    std::string remote;
    std::string name;
};
struct PruneLocalTags { };
struct AddRemote {
    std::string name;
    std::string url;
};
struct RemoveRemote {
    std::string name;
};
struct SetRemoteUrl {
    std::string name;
    std::string url;
    ::state::RemoteUrlKind kind;
};
struct CheckoutConflict {
    std::filesystem::path path;
    ::state::ConflictSide side;
};
struct CheckoutConflictBase {
    std::filesystem::path path;
};
struct AcceptConflictDeletion {
    std::filesystem::path path;
};
struct LaunchMergetool {
    std::filesystem::path path;
};
struct SaveWorktreeFile {
    std::filesystem::path path;
    bool stage = false;
};
struct AppendGitignorePatterns {
    std::vector<std::string> patterns;
};
struct StageHunk { };
struct UnstageHunk { };
struct ApplyWorktreePatch {
    bool reverse = false;
};
struct ExportPatch {
    ::state::CommitId commit_id;
    std::filesystem::path dest;
};
struct ExportRangePatch {
    ::state::CommitId from;
    std::optional<::state::CommitId> to;
    std::filesystem::path dest;
};
struct ApplyPatch {
    std::filesystem::path patch;
};
struct AddWorktree {
    std::filesystem::path path;
    std::optional<std::string> reference;
};
struct RemoveWorktree {
    std::filesystem::path path;
};
struct ForceRemoveWorktree {
    std::filesystem::path path;
};
struct AddSubmodule {
    std::string url;
    std::filesystem::path path;
    std::optional<std::string> branch;
    std::optional<std::string> name;
    bool force = false;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
};
struct UpdateSubmodules {
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
};
struct LoadSubmodule {
    std::filesystem::path path;
    std::vector<::state::SubmoduleTrustTarget> approved_sources;
};
struct ChangeSubmodulePointer {
    std::filesystem::path path;
    std::string reference;
};
struct RemoveSubmodule {
    std::filesystem::path path;
};
struct RebuildCommitGraph {
    Box<::state::RepoCommandKind> retry;
};

}

/// Every kind of `RepoCommandKind` in declaration order, the order of the discriminants.
#define QUILLMERE_REPO_COMMAND_KINDS(X) \
    X(FetchAll) \
    X(Pull) \
    X(PullBranch) \
    X(Push) \
    X(PushAfterCommit) \
    X(ForcePush) \
    X(ForcePushWithLease) \
    X(PushSetUpstream) \
    X(PushBranchToRemote) \
    X(SetUpstreamBranch) \
    X(UnsetUpstreamBranch) \
    X(DeleteRemoteBranch) \
    X(DeleteRemoteBranches) \
    X(PruneMergedBranches) \
    X(MergeRef) \
    X(MergeFastForward) \
    X(MergeNoFastForward) \
    X(MergeAbort) \
    X(SquashRef) \
    X(SquashCommits) \
    X(RewordCommit) \
    X(Rebase) \
    X(RebaseContinue) \
    X(RebaseAbort) \
    X(InteractiveRebase) \
    X(InteractiveCherryPick) \
    X(CherryPick) \
    X(Reset) \
    X(CreateTag) \
    X(DeleteTag) \
    X(PushTag) \
    X(DeleteRemoteTag) \
    X(PruneLocalTags) \
    X(AddRemote) \
    X(RemoveRemote) \
    X(SetRemoteUrl) \
    X(CheckoutConflict) \
    X(CheckoutConflictBase) \
    X(AcceptConflictDeletion) \
    X(LaunchMergetool) \
    X(SaveWorktreeFile) \
    X(AppendGitignorePatterns) \
    X(StageHunk) \
    X(UnstageHunk) \
    X(ApplyWorktreePatch) \
    X(ExportPatch) \
    X(ExportRangePatch) \
    X(ApplyPatch) \
    X(AddWorktree) \
    X(RemoveWorktree) \
    X(ForceRemoveWorktree) \
    X(AddSubmodule) \
    X(UpdateSubmodules) \
    X(LoadSubmodule) \
    X(ChangeSubmodulePointer) \
    X(RemoveSubmodule) \
    X(RebuildCommitGraph)

/// The discriminant of a `RepoCommandKind`, in declaration order.
enum class RepoCommandKindTag : uint8_t { QUILLMERE_REPO_COMMAND_KINDS(QUILLMERE_CLOSED_ENUMERATOR) };

struct RepoCommandKind;

#define QUILLMERE_KIND_OF(name) QUILLMERE_CLOSED_KIND_OF(RepoCommandKind, RepoCommandKindTag, repo_command, name)
QUILLMERE_REPO_COMMAND_KINDS(QUILLMERE_KIND_OF)
#undef QUILLMERE_KIND_OF

/// A tracked git command with the arguments that describe it.
struct RepoCommandKind : ClosedValue<RepoCommandKind, RepoCommandKindTag> {
    using ClosedValue::ClosedValue;

    RepoCommandKindTag tag() const { return kind(); }
    std::string debug_text() const;

    static void* clone_payload(Kind kind, void const* payload);
    static void destroy_payload(Kind kind, void* payload) noexcept;
};

inline constexpr size_t repo_command_kind_count = 57;

/// The short label under which the command's tracked operation is shown; depends on the kind only.
std::string_view hook_activity_label(RepoCommandKind const& kind);

/// A local repository action reported by `RepoActionFinished`.
enum class RepoActionKind : uint8_t {
    CheckoutBranch,
    CheckoutRemoteBranch,
    CheckoutCommit,
    CherryPickCommit,
    RevertCommit,
    CreateBranch,
    CreateBranchAndCheckout,
    CheckoutBranchThenRebase,
    CheckoutBranchThenResetHard,
    CheckoutBranchThenFastForward,
    RenameBranch,
    DeleteBranch,
    ForceDeleteBranch,
    DeleteBranches,
    StagePath,
    StagePaths,
    UnstagePath,
    UnstagePaths,
    DiscardWorktreeChangesPath,
    DiscardWorktreeChangesPaths,
    Stash,
    ApplyStash,
    PopStash,
    DropStash,
};

inline constexpr size_t repo_action_kind_count = 24;

std::string_view debug_name(RepoActionKind kind);

}
