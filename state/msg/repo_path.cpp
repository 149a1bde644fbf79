#include "state/msg/repo_path.h"

#include "foundation/util/debug_text.h"

namespace state {

std::string RepoPath::debug_text() const
{
    return "RepoPath(" + foundation::debug::text(path()) + ")";
}

std::string RepoPathList::debug_text() const
{
    return "RepoPathList(" + foundation::debug::text(paths()) + ")";
}

}
