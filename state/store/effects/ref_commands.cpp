// Each command builds its kind from copies of the fields first; the
// repository call then takes the effect's own values.

#include "state/store/effects/ref_commands.h"

#include "foundation/util/text_utils.h"
#include "state/store/effects/repo_commands.h"

namespace state::store::effects::repo_commands {

void schedule_set_upstream_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string branch, std::string upstream)
{
    RepoCommandKind command = repo_command::SetUpstreamBranch { branch, upstream };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [branch = std::move(branch), upstream = std::move(upstream)](GitRepository& repo) { return repo.set_upstream_branch_with_output(branch, upstream); });
}

void schedule_unset_upstream_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string branch)
{
    RepoCommandKind command = repo_command::UnsetUpstreamBranch { branch };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [branch = std::move(branch)](GitRepository& repo) { return repo.unset_upstream_branch_with_output(branch); });
}

void schedule_delete_remote_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string branch, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind command = repo_command::DeleteRemoteBranch { remote, branch };
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, std::move(command),
        [remote = std::move(remote), branch = std::move(branch)](GitRepository& repo) { return repo.delete_remote_branch_with_output(remote, branch); },
        std::move(auth));
}

void schedule_delete_remote_branches(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::vector<std::string> branches, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind command = repo_command::DeleteRemoteBranches { remote, branches };
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, std::move(command),
        [remote = std::move(remote), branches = std::move(branches)](GitRepository& repo) {
            return repo.delete_remote_branches_with_output(remote, branches);
        },
        std::move(auth));
}

void schedule_prune_merged_branches(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, repo_command::PruneMergedBranches {},
        [](GitRepository& repo) { return repo.prune_merged_branches_with_output(); });
}

void schedule_create_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name,
    std::string target, std::optional<std::string> message, bool annotated)
{
    RepoCommandKind command = repo_command::CreateTag { name, target, message, annotated };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [name = std::move(name), target = std::move(target), message = std::move(message), annotated](GitRepository& repo) {
            // Absent stays absent: the operation, not the job, decides what an annotated tag without a message gets.
            return repo.create_tag_with_output(name, target, foundation::text_utils::optional_view(message), annotated);
        });
}

void schedule_delete_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name)
{
    RepoCommandKind command = repo_command::DeleteTag { name };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [name = std::move(name)](GitRepository& repo) { return repo.delete_tag_with_output(name); });
}

void schedule_push_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string remote,
    std::string name, bool force, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind command = repo_command::PushTag { remote, name, force };
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, std::move(command),
        [remote = std::move(remote), name = std::move(name), force](GitRepository& repo) { return repo.push_tag_with_output(remote, name, force); },
        std::move(auth));
}

void schedule_delete_remote_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string name, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind command = repo_command::DeleteRemoteTag { remote, name };
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, std::move(command),
        [remote = std::move(remote), name = std::move(name)](GitRepository& repo) { return repo.delete_remote_tag_with_output(remote, name); },
        std::move(auth));
}

void schedule_prune_local_tags(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, repo_command::PruneLocalTags {},
        [](GitRepository& repo) { return repo.prune_local_tags_with_output(); });
}

void schedule_add_remote(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name,
    std::string url)
{
    RepoCommandKind command = repo_command::AddRemote { name, url };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [name = std::move(name), url = std::move(url)](GitRepository& repo) { return repo.add_remote_with_output(name, url); });
}

void schedule_remove_remote(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name)
{
    RepoCommandKind command = repo_command::RemoveRemote { name };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [name = std::move(name)](GitRepository& repo) { return repo.remove_remote_with_output(name); });
}

void schedule_set_remote_url(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name,
    std::string url, RemoteUrlKind kind)
{
    RepoCommandKind command = repo_command::SetRemoteUrl { name, url, kind };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [name = std::move(name), url = std::move(url), kind](GitRepository& repo) { return repo.set_remote_url_with_output(name, url, kind); });
}

void schedule_rebuild_commit_graph(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind const& retry)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, repo_command::RebuildCommitGraph { Box<RepoCommandKind>(retry) },
        [](GitRepository& repo) { return repo.rebuild_commit_graph_with_output(); });
}

}
