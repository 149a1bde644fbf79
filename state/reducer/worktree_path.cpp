#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

#include "foundation/util/path_utils.h"

namespace state::reducer {

Path worktree_path(OpenRepos& repos, RepoId repo_id, Path path)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return path;
    repo->worktree_ops_in_flight = raised_saturating(repo->worktree_ops_in_flight);
    Path absolute = !path.empty() && path.native().starts_with('/') ? std::move(path) : repo->path / path;
    return foundation::path_utils::canonicalize_or_original(std::move(absolute));
}

}
