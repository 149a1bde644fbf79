#pragma once

// The tracked git commands on refs and remotes: upstreams, remote branches,
// merged-branch pruning, tags local and remote, remotes, and the commit-graph
// rebuild that carries the command to run again after it. The commands that
// reach a remote to change it stage the effect's credential for their call.

#include "state/store/store_context.h"

#include <optional>
#include <string>
#include <vector>

namespace state::store::effects::repo_commands {

void schedule_set_upstream_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string branch, std::string upstream);
void schedule_unset_upstream_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string branch);
void schedule_delete_remote_branch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string branch, std::optional<StagedGitAuth> auth);
/// Deletes all the branches with one push, in the order given.
void schedule_delete_remote_branches(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::vector<std::string> branches, std::optional<StagedGitAuth> auth);
void schedule_prune_merged_branches(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id);

void schedule_create_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name,
    std::string target, std::optional<std::string> message, bool annotated);
void schedule_delete_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name);
void schedule_push_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string remote,
    std::string name, bool force, std::optional<StagedGitAuth> auth);
void schedule_delete_remote_tag(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string remote, std::string name, std::optional<StagedGitAuth> auth);
void schedule_prune_local_tags(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id);

void schedule_add_remote(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name,
    std::string url);
void schedule_remove_remote(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name);
void schedule_set_remote_url(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string name,
    std::string url, RemoteUrlKind kind);
/// Rebuilds the commit graph; `retry` travels back whole in the finished message, for the reducer to run again after a success.
void schedule_rebuild_commit_graph(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    RepoCommandKind const& retry);

}
