#include "git-backend/repo/backend_repo.h"

#include "git-backend/repo/file_browser.h"

namespace git_backend::repo {

using namespace foundation;

Result<std::vector<FileEntry>> BackendRepo::list_worktree_files()
{
    RepoView view = TRY(m_shared.view());
    return file_browser::list_worktree_files(view);
}

Result<std::vector<FileEntry>> BackendRepo::list_tree_files_at_commit(CommitId const& id)
{
    RepoView view = TRY(m_shared.view());
    return file_browser::list_tree_files_at_commit(view, id.as_str());
}

}
