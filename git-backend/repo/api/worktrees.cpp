#include "git-backend/repo/backend_repo.h"

#include "foundation/util/path_utils.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/worktrees.h"
#include "git-backend/util/run_wrappers.h"

#include <algorithm>

namespace git_backend::repo {

using namespace foundation;

Result<std::vector<Worktree>> BackendRepo::list_worktrees()
{
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "worktree", "list", "--porcelain", "-z" });
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), "git worktree list --porcelain -z"));
    auto list = worktrees::parse_worktree_list(bytes);
    {
        RepoView view = TRY(m_shared.view());
        std::filesystem::path git_dir = git_repository_path(view);
        std::filesystem::path common = git_repository_commondir(view);
        bool main_repository = git_dir.lexically_normal() == common.lexically_normal();
        // git reports the main worktree as it found it; ours is the canonical path it was opened with.
        if (!list.empty() && main_repository)
            list.front().path = workdir();
    }
    std::vector<Worktree> unique;
    for (auto& entry : list) {
        bool repeated = std::any_of(unique.begin(), unique.end(), [&](Worktree const& earlier) { return earlier.path == entry.path; });
        if (!repeated)
            unique.push_back(std::move(entry));
    }
    return unique;
}

Result<CommandOutput> BackendRepo::add_worktree_with_output(Path const& path, std::optional<std::string_view> reference)
{
    if (reference)
        TRY(check_argument(*reference, "revision"));
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "worktree", "add" });
    // A path that starts with a dash must not be read as an option.
    command.arg("--");
    command.arg(path.native());
    std::string label = "git worktree add " + path.string();
    if (reference) {
        command.arg(*reference);
        label += " " + std::string(*reference);
    }
    return util::run_git_with_output(std::move(command), label);
}

Result<CommandOutput> BackendRepo::remove_worktree(Path const& path, bool force)
{
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "worktree", "remove" });
    if (force)
        command.arg("--force");
    command.arg("--");
    command.arg(path.native());
    return util::run_git_with_output(std::move(command), std::string("git worktree remove ") + (force ? "--force " : "") + path.string());
}

Result<CommandOutput> BackendRepo::remove_worktree_with_output(Path const& path)
{
    return remove_worktree(path, false);
}

Result<CommandOutput> BackendRepo::force_remove_worktree_with_output(Path const& path)
{
    return remove_worktree(path, true);
}

}
