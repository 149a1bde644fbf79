#include "state/model/repo_id.h"

#include <fmt/format.h>

namespace state {

std::string RepoId::debug_text() const
{
    return fmt::format("RepoId({})", value);
}

std::string to_debug_string(RepoId id)
{
    return fmt::format("RepoId({})", id.value);
}

std::string to_debug_string(std::optional<RepoId> const& id)
{
    return id ? fmt::format("Some({})", to_debug_string(*id)) : std::string("None");
}

}
