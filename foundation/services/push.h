#pragma once

// Records of committing and pushing: force-push leases, the decision whether a
// commit just made may be pushed plainly, commit outcomes and identity overrides.

#include "foundation/domain/commit_id.h"

#include <optional>
#include <string>
#include <variant>

namespace foundation {

/// Permission to force-push one branch while the remote branch is still at `expected`.
struct ForcePushLease {
    std::string remote;
    std::string branch;
    CommitId expected;
    std::string local_branch;
    CommitId local_head;

    std::string debug_text() const;
    friend bool operator==(ForcePushLease const&, ForcePushLease const&) = default;
};

/// Where a commit just made is pushed.
struct SafePushAfterCommitTarget {
    std::string remote;
    std::string branch;
    std::string local_branch;
    CommitId local_head;

    std::string debug_text() const;
    friend bool operator==(SafePushAfterCommitTarget const&, SafePushAfterCommitTarget const&) = default;
};

/// What the caller knows about the commit just made.
struct SafePushAfterCommitContext {
    bool amend = false;
    std::optional<std::string> local_branch;
    std::optional<CommitId> pre_head;
    std::optional<CommitId> post_head;

    std::string debug_text() const;
    friend bool operator==(SafePushAfterCommitContext const&, SafePushAfterCommitContext const&) = default;
};

namespace safe_push_after_commit_decision {
/// The commit can be pushed plainly to the target.
struct Push {
    SafePushAfterCommitTarget target;
    friend bool operator==(Push const&, Push const&) = default;
};
/// The commit can be pushed to the target, which then becomes the branch's upstream.
struct PushSetUpstream {
    SafePushAfterCommitTarget target;
    friend bool operator==(PushSetUpstream const&, PushSetUpstream const&) = default;
};
/// A plain push is not safe; `summary` is the user text saying why.
struct Blocked {
    std::optional<ForcePushLease> lease;
    std::string summary;
    friend bool operator==(Blocked const&, Blocked const&) = default;
};
}

/// The answer of `safe_push_after_commit`.
struct SafePushAfterCommitDecision {
    using Push = safe_push_after_commit_decision::Push;
    using PushSetUpstream = safe_push_after_commit_decision::PushSetUpstream;
    using Blocked = safe_push_after_commit_decision::Blocked;

    std::variant<Push, PushSetUpstream, Blocked> value;

    std::string debug_text() const;
    friend bool operator==(SafePushAfterCommitDecision const&, SafePushAfterCommitDecision const&) = default;
};

/// The result of a commit or amend.
struct CommitOperationOutcome {
    std::optional<std::string> local_branch;
    std::optional<CommitId> pre_head;
    std::optional<CommitId> post_head;

    std::string debug_text() const;
    friend bool operator==(CommitOperationOutcome const&, CommitOperationOutcome const&) = default;
};

/// The identity to commit as instead of the configured one.
struct GitIdentityOverride {
    std::string name;
    std::string email;

    std::string debug_text() const;
    friend bool operator==(GitIdentityOverride const&, GitIdentityOverride const&) = default;
};

}
