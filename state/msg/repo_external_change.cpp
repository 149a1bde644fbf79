#include "state/msg/repo_external_change.h"

#include "foundation/util/debug_text.h"

namespace state {

std::string RepoExternalChange::debug_text() const
{
    return to_debug_string(*this);
}

std::string to_debug_string(RepoExternalChange const& change)
{
    return foundation::debug::Struct("RepoExternalChange")
        .field("worktree", change.worktree)
        .field("index", change.index)
        .field("git_state", change.git_state)
        .field("tags", change.tags)
        .field("remotes", change.remotes)
        .finish();
}

std::string to_debug_string(std::optional<RepoExternalChange> const& change)
{
    return foundation::debug::text(change);
}

}
