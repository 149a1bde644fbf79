#include "foundation/services/push.h"

#include "foundation/util/debug_text.h"

namespace foundation {

std::string ForcePushLease::debug_text() const
{
    return debug::Struct("ForcePushLease")
        .field("remote", remote)
        .field("branch", branch)
        .field("expected", expected)
        .field("local_branch", local_branch)
        .field("local_head", local_head)
        .finish();
}

std::string SafePushAfterCommitTarget::debug_text() const
{
    return debug::Struct("SafePushAfterCommitTarget")
        .field("remote", remote)
        .field("branch", branch)
        .field("local_branch", local_branch)
        .field("local_head", local_head)
        .finish();
}

std::string SafePushAfterCommitContext::debug_text() const
{
    return debug::Struct("SafePushAfterCommitContext")
        .field("amend", amend)
        .field("local_branch", local_branch)
        .field("pre_head", pre_head)
        .field("post_head", post_head)
        .finish();
}

std::string SafePushAfterCommitDecision::debug_text() const
{
    struct Visitor {
        std::string operator()(Push const& p) const { return debug::Struct("Push").field("target", p.target).finish(); }
        std::string operator()(PushSetUpstream const& p) const { return debug::Struct("PushSetUpstream").field("target", p.target).finish(); }
        std::string operator()(Blocked const& b) const
        {
            return debug::Struct("Blocked").field("lease", b.lease).field("summary", b.summary).finish();
        }
    };
    return std::visit(Visitor {}, value);
}

std::string CommitOperationOutcome::debug_text() const
{
    return debug::Struct("CommitOperationOutcome")
        .field("local_branch", local_branch)
        .field("pre_head", pre_head)
        .field("post_head", post_head)
        .finish();
}

std::string GitIdentityOverride::debug_text() const
{
    return debug::Struct("GitIdentityOverride").field("name", name).field("email", email).finish();
}

}
