#include "state/store/effects/command_job.h"

#include "foundation/auth/staging.h"
#include "state/store/effects/repo_task.h"

namespace state::store::effects::command_job {

void schedule_command(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id, RepoCommandKind command,
    CommandRun run, std::optional<StagedGitAuth> auth)
{
    std::string_view label = hook_activity_label(command);
    // FIXME: the context text of the command's kind, once the command frame gives it.
    std::optional<std::string> context;
    util::spawn_repo_task(pool, handles, std::move(sender), "-", repo_id,
        [=, command = std::move(command), run = std::move(run), auth = std::move(auth)](StoreWorkerSender const& to, GitRepository& repo) mutable {
            util::run_tracked(
                to, repo_id, label, std::move(context),
                [&] {
                    if (!auth)
                        return run(repo);
                    // Staged once the operation is attached, so the prompts of this call alone find it.
                    auto staged = foundation::auth::staging::ScopedStagedGitAuth::stage(std::move(*auth));
                    auto result = run(repo);
                    foundation::auth::staging::clear_staged_git_auth();
                    return result;
                },
                [&](foundation::Result<CommandOutput> result) {
                    return InternalMsg(internal::RepoCommandFinished { repo_id, std::move(command), std::move(result) });
                });
        },
        {});
}

}
