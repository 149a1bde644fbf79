#include "state/store/effects/repo_commands.h"

#include "foundation/auth/staging.h"
#include "state/store/effects/command_context.h"
#include "state/store/effects/repo_task.h"

namespace state::store::effects::repo_commands {

namespace staging = foundation::auth::staging;

bool run_tracked_command(StoreWorkerSender const& sender, RepoId repo_id, RepoCommandKind command, std::optional<std::string> context,
    std::function<CommandResult()> const& call, std::optional<StagedGitAuth> auth)
{
    bool succeeded = false;
    std::string_view label = hook_activity_label(command);
    util::run_tracked(
        sender, repo_id, label, std::move(context),
        [&]() -> CommandResult {
            // Staged only now, inside the attached operation, and cleared as the scope ends:
            // the credential answers this command's prompts and nothing that runs later.
            std::optional<staging::ScopedStagedGitAuth> staged;
            if (auth)
                staged.emplace(staging::ScopedStagedGitAuth::stage(std::move(*auth)));
            return call();
        },
        [&](CommandResult result) {
            succeeded = result.has_value();
            return InternalMsg(internal::RepoCommandFinished { repo_id, std::move(command), std::move(result) });
        });
    return succeeded;
}

void schedule_repo_command_with_context(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind command, std::optional<std::string> context, CommandRun run, std::optional<StagedGitAuth> auth)
{
    util::spawn_repo_task(executor, repos, std::move(sender), "-", repo_id,
        [repo_id, command = std::move(command), context = std::move(context), run = std::move(run), auth = std::move(auth)](
            StoreWorkerSender const& to, GitRepository& repo) mutable {
            // The arguments `run` owns (a patch, a file's contents) are released as soon as it returned, before the finish.
            auto call = [&] { return std::exchange(run, {})(repo); };
            run_tracked_command(to, repo_id, std::move(command), std::move(context), call, std::move(auth));
        },
        {});
}

void schedule_repo_command(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind command, CommandRun run, std::optional<StagedGitAuth> auth)
{
    std::optional<std::string> context = repo_command_context(command);
    schedule_repo_command_with_context(executor, repos, std::move(sender), repo_id, std::move(command), std::move(context), std::move(run),
        std::move(auth));
}

void schedule_path_command(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind command, std::filesystem::path path, CommandResult (GitRepository::*call)(std::filesystem::path const&))
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [path = std::move(path), call](GitRepository& repo) { return (repo.*call)(path); });
}

}
