#pragma once

// The commands that exchange commits with remotes: fetch, pull and push in
// their forms, the push of a commit just made (and the decision before it),
// the leased force push and the push of a branch to a named remote branch.
// Each stages the effect's credential, when it has one, for its one call.

#include "state/store/store_context.h"

#include <optional>
#include <string>
#include <utility>

namespace state::store::effects::repo_commands {

/// The current branch and its upstream ("origin/main"), as the scheduler read them.
using TrackingBranch = std::optional<std::pair<std::string, std::string>>;
/// The current branch, unless HEAD is detached.
using CurrentBranch = std::optional<std::string>;

void schedule_fetch_all(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, bool prune,
    std::optional<StagedGitAuth> auth);
void schedule_pull(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, PullMode mode,
    TrackingBranch tracking, std::optional<StagedGitAuth> auth);
void schedule_pull_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string remote,
    std::string branch, CurrentBranch current, std::optional<StagedGitAuth> auth);
void schedule_push(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, TrackingBranch tracking,
    std::optional<StagedGitAuth> auth);
void schedule_force_push(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    TrackingBranch tracking, std::optional<StagedGitAuth> auth);
void schedule_push_set_upstream(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string branch, CurrentBranch current, std::optional<StagedGitAuth> auth);

void schedule_push_after_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    SafePushAfterCommitTarget target, bool set_upstream, std::optional<StagedGitAuth> auth);
/// Decides whether the commit just made may be pushed, and where; pushes nothing and is no tracked operation.
void schedule_safe_push_after_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    SafePushAfterCommitContext context, std::optional<StagedGitAuth> auth);
void schedule_force_push_with_lease(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    ForcePushLease lease, std::optional<StagedGitAuth> auth);
void schedule_push_branch_to_remote(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string local_branch, std::string remote_branch, std::optional<StagedGitAuth> auth);

}
