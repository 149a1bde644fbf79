#include "git-backend/repo/backend_repo.h"

#include "git-backend/repo/blame.h"
#include "git-backend/repo/diff/parsed.h"

namespace git_backend::repo {

using namespace foundation;

Result<std::string> BackendRepo::diff_unified(DiffTarget const& target)
{
    return diff::diff_unified({ m_shared, workdir(), commit_graph_disabled() }, target);
}

Result<Diff> BackendRepo::diff_parsed(DiffTarget const& target)
{
    return diff::diff_parsed({ m_shared, workdir(), commit_graph_disabled() }, target, nullptr);
}

Result<Diff> BackendRepo::diff_parsed_cancellable(DiffTarget const& target, Token const& token)
{
    return diff::diff_parsed({ m_shared, workdir(), commit_graph_disabled() }, target, &token);
}

Result<std::vector<BlameLine>> BackendRepo::blame_file(Path const& path, std::optional<std::string_view> revision)
{
    return blame::blame_file({ m_shared, workdir(), commit_graph_disabled() }, path.native(), revision);
}

Result<std::vector<BlameLine>> BackendRepo::blame_worktree_file(Path const& path, DiffArea area)
{
    return blame::blame_worktree_file({ m_shared, workdir(), commit_graph_disabled() }, path.native(), area);
}

}
