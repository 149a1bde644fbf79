// The own context texts of pull and push name the branches involved when the
// scheduler knew them ("main → origin/main"); otherwise the kind's generic
// text stands.

#include "state/store/effects/remote_commands.h"

#include "foundation/auth/staging.h"
#include "state/store/effects/command_context.h"
#include "state/store/effects/repo_commands.h"
#include "state/store/effects/repo_task.h"

#include <fmt/format.h>

namespace state::store::effects::repo_commands {

namespace {

// A branch-naming text of the member's own when the branches are known, else the kind's text.
std::optional<std::string> context_or_generic(std::optional<std::string> own, RepoCommandKind const& kind)
{
    if (own)
        return own;
    return repo_command_context(kind);
}

void push_like(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, RepoCommandKind kind,
    TrackingBranch tracking, CommandRun run, std::optional<StagedGitAuth> auth)
{
    std::optional<std::string> own;
    if (tracking)
        own = fmt::format("{} → {}", tracking->first, tracking->second);
    std::optional<std::string> context = context_or_generic(std::move(own), kind);
    schedule_repo_command_with_context(executor, repos, std::move(sender), repo_id, std::move(kind), std::move(context), std::move(run),
        std::move(auth));
}

}

void schedule_fetch_all(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, bool prune,
    std::optional<StagedGitAuth> auth)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, RepoCommandKind(repo_command::FetchAll {}),
        [prune](GitRepository& repo) { return repo.fetch_all_with_output_prune(prune); }, std::move(auth));
}

void schedule_pull(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, PullMode mode,
    TrackingBranch tracking, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind kind(repo_command::Pull { mode });
    std::optional<std::string> own;
    if (tracking) {
        auto const& [head, upstream] = *tracking;
        own = mode == PullMode::Default ? fmt::format("{} → {}", upstream, head) : fmt::format("{} → {} · {}", upstream, head, pull_mode_word(mode));
    }
    std::optional<std::string> context = context_or_generic(std::move(own), kind);
    schedule_repo_command_with_context(executor, repos, std::move(sender), repo_id, std::move(kind), std::move(context),
        [mode](GitRepository& repo) { return repo.pull_with_output(mode); }, std::move(auth));
}

void schedule_pull_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string remote,
    std::string branch, CurrentBranch current, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind kind(repo_command::PullBranch { remote, branch });
    std::optional<std::string> own;
    if (current)
        own = fmt::format("{}/{} → {}", remote, branch, *current);
    std::optional<std::string> context = context_or_generic(std::move(own), kind);
    schedule_repo_command_with_context(executor, repos, std::move(sender), repo_id, std::move(kind), std::move(context),
        [remote = std::move(remote), branch = std::move(branch)](GitRepository& repo) { return repo.pull_branch_with_output(remote, branch); },
        std::move(auth));
}

void schedule_push(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, TrackingBranch tracking,
    std::optional<StagedGitAuth> auth)
{
    push_like(executor, repos, std::move(sender), repo_id, RepoCommandKind(repo_command::Push {}), std::move(tracking),
        [](GitRepository& repo) { return repo.push_with_output(); }, std::move(auth));
}

void schedule_force_push(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    TrackingBranch tracking, std::optional<StagedGitAuth> auth)
{
    push_like(executor, repos, std::move(sender), repo_id, RepoCommandKind(repo_command::ForcePush {}), std::move(tracking),
        [](GitRepository& repo) { return repo.push_force_with_output(); }, std::move(auth));
}

void schedule_push_set_upstream(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string branch, CurrentBranch current, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind kind(repo_command::PushSetUpstream { remote, branch });
    std::optional<std::string> own;
    if (current)
        own = fmt::format("{} → {}/{}", *current, remote, branch);
    std::optional<std::string> context = context_or_generic(std::move(own), kind);
    schedule_repo_command_with_context(executor, repos, std::move(sender), repo_id, std::move(kind), std::move(context),
        [remote = std::move(remote), branch = std::move(branch)](GitRepository& repo) { return repo.push_set_upstream_with_output(remote, branch); },
        std::move(auth));
}

void schedule_push_after_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    SafePushAfterCommitTarget target, bool set_upstream, std::optional<StagedGitAuth> auth)
{
    // The kind is built first: it copies what the job then takes.
    RepoCommandKind kind(repo_command::PushAfterCommit { target, set_upstream });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [target = std::move(target), set_upstream](GitRepository& repo) {
            return set_upstream ? repo.push_after_commit_set_upstream_with_output(target) : repo.push_after_commit_with_output(target);
        },
        std::move(auth));
}

void schedule_safe_push_after_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    SafePushAfterCommitContext context, std::optional<StagedGitAuth> auth)
{
    // The copies go back with the decision, so that the push after it can stage the same credential.
    SafePushAfterCommitContext context_copy = context;
    std::optional<StagedGitAuth> auth_copy = auth;
    util::spawn_repo_task(executor, repos, std::move(sender), "-", repo_id,
        [repo_id, context = std::move(context), auth = std::move(auth), context_copy = std::move(context_copy), auth_copy = std::move(auth_copy)](
            StoreWorkerSender const& to, GitRepository& repo) mutable {
            auto decision = [&] {
                std::optional<foundation::auth::staging::ScopedStagedGitAuth> staged;
                if (auth)
                    staged.emplace(foundation::auth::staging::ScopedStagedGitAuth::stage(std::move(*auth)));
                return repo.safe_push_after_commit(context);
            }();
            util::send_or_log(to,
                Msg(message::Internal { InternalMsg(internal::SafePushAfterCommitFinished {
                    repo_id, std::move(context_copy), std::move(auth_copy), std::move(decision) }) }));
        },
        {});
}

void schedule_force_push_with_lease(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    ForcePushLease lease, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind kind(repo_command::ForcePushWithLease { lease });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [lease = std::move(lease)](GitRepository& repo) { return repo.push_force_with_lease_with_output(lease); }, std::move(auth));
}

void schedule_push_branch_to_remote(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string local_branch, std::string remote_branch, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind kind(repo_command::PushBranchToRemote { remote, local_branch, remote_branch });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [remote = std::move(remote), local = std::move(local_branch), remote_branch = std::move(remote_branch)](GitRepository& repo) {
            return repo.push_branch_to_remote_with_output(remote, local, remote_branch);
        },
        std::move(auth));
}

}
