#include "git-backend/head_gitlink.h"

#include "git-backend/repo/handle.h"

namespace git_backend {

bool head_tree_has_gitlink(std::filesystem::path const& workdir, std::filesystem::path const& relative)
{
    auto repo = repo::open_worktree_repo(workdir);
    if (!repo)
        return false;
    git_object* raw_tree = nullptr;
    if (git_revparse_single(&raw_tree, repo->get(), "HEAD^{tree}") != 0) {
        git_error_clear();
        return false;
    }
    repo::libgit::Object tree(raw_tree);
    git_tree_entry* raw_entry = nullptr;
    if (git_tree_entry_bypath(&raw_entry, reinterpret_cast<git_tree*>(tree.get()), relative.generic_string().c_str()) != 0) {
        git_error_clear();
        return false;
    }
    std::unique_ptr<git_tree_entry, decltype(&git_tree_entry_free)> entry(raw_entry, git_tree_entry_free);
    return git_tree_entry_filemode(entry.get()) == GIT_FILEMODE_COMMIT;
}

}
