#include "state/msg/repo_external_change.h"

#include <fmt/format.h>

namespace state {

std::string RepoExternalChange::debug_text() const
{
    return to_debug_string(*this);
}

std::string to_debug_string(RepoExternalChange const& change)
{
    return fmt::format("RepoExternalChange {{ worktree: {}, index: {}, git_state: {}, tags: {}, remotes: {} }}",
        change.worktree, change.index, change.git_state, change.tags, change.remotes);
}

std::string to_debug_string(std::optional<RepoExternalChange> const& change)
{
    return change ? fmt::format("Some({})", to_debug_string(*change)) : std::string("None");
}

}
