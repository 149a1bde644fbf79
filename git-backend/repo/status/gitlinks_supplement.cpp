#include "git-backend/repo/status/gitlinks.h"

namespace git_backend::repo::status::gitlinks {

foundation::Result<void> supplement(std::filesystem::path const&, Lane&, Lane&)
{
    return std::unexpected(foundation::Error::unsupported("submodule status needs the git command runner"));
}

}
