#include "state/store/effects/conflict_commands.h"

#include "state/store/effects/repo_commands.h"

namespace state::store::effects::repo_commands {

void schedule_checkout_conflict_side(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, ConflictSide side)
{
    RepoCommandKind command = repo_command::CheckoutConflict { path, side };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [path = std::move(path), side](GitRepository& repo) { return repo.checkout_conflict_side(path, side); });
}

void schedule_checkout_conflict_base(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path)
{
    RepoCommandKind command = repo_command::CheckoutConflictBase { path };
    schedule_path_command(executor, repos, std::move(sender), repo_id, std::move(command), std::move(path), &GitRepository::checkout_conflict_base);
}

void schedule_accept_conflict_deletion(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path)
{
    RepoCommandKind command = repo_command::AcceptConflictDeletion { path };
    schedule_path_command(executor, repos, std::move(sender), repo_id, std::move(command), std::move(path), &GitRepository::accept_conflict_deletion);
}

void schedule_launch_mergetool(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path)
{
    RepoCommandKind command = repo_command::LaunchMergetool { path };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command), [path = std::move(path)](GitRepository& repo) -> CommandResult {
        auto report = TRY(repo.launch_mergetool(path));
        return report.to_command_output();
    });
}

}
