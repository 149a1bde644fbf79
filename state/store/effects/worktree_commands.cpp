#include "state/store/effects/worktree_commands.h"

#include "foundation/util/text_utils.h"
#include "state/store/effects/repo_commands.h"

namespace state::store::effects::repo_commands {

void schedule_add_worktree(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::optional<std::string> reference)
{
    RepoCommandKind command = repo_command::AddWorktree { path, reference };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [path = std::move(path), reference = std::move(reference)](GitRepository& repo) {
            return repo.add_worktree_with_output(path, foundation::text_utils::optional_view(reference));
        });
}

void schedule_remove_worktree(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path)
{
    RepoCommandKind command = repo_command::RemoveWorktree { path };
    schedule_path_command(executor, repos, std::move(sender), repo_id, std::move(command), std::move(path), &GitRepository::remove_worktree_with_output);
}

void schedule_force_remove_worktree(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path)
{
    RepoCommandKind command = repo_command::ForceRemoveWorktree { path };
    schedule_path_command(executor, repos, std::move(sender), repo_id, std::move(command), std::move(path),
        &GitRepository::force_remove_worktree_with_output);
}

}
