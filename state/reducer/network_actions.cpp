// Commands that talk to a remote. They count as busy only once the store
// holds the repository's object: without it the job fails at once and no
// finished result would lower the count again.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::actions {

namespace {

enum class Direction : uint8_t { Fetch, Push };

void raise_network_in_flight(RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, Direction direction)
{
    if (!repo_handles.contains(repo_id))
        return;
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    uint32_t& count = direction == Direction::Fetch ? repo->fetches_in_flight : repo->pushes_in_flight;
    count = raised_saturating(count);
    ++repo->action_rev;
}

}

void fetch_all(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id)
{
    RepoState const* repo = find_repo(repos, repo_id);
    bool prune = repo && repo->fetch_prune;
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Fetch);
    effects.push_back(Effect(effect::FetchAll { repo_id, prune, std::nullopt }));
}

void prune_merged_branches(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Fetch);
    effects.push_back(Effect(effect::PruneMergedBranches { repo_id }));
}

void prune_local_tags(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Fetch);
    effects.push_back(Effect(effect::PruneLocalTags { repo_id }));
}

void pull(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, PullMode mode)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Fetch);
    effects.push_back(Effect(effect::Pull { repo_id, mode, std::nullopt }));
}

void pull_branch(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, std::string remote, std::string branch)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Fetch);
    effects.push_back(Effect(effect::PullBranch { repo_id, std::move(remote), std::move(branch), std::nullopt }));
}

void push(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::Push { repo_id, std::nullopt }));
}

void force_push(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::ForcePush { repo_id, std::nullopt }));
}

void push_after_commit_with_auth(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id,
    SafePushAfterCommitTarget target, bool set_upstream, std::optional<StagedGitAuth> auth)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::PushAfterCommit { repo_id, std::move(target), set_upstream, std::move(auth) }));
}

void force_push_with_lease(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, ForcePushLease lease)
{
    // The lease cached on the repository is left alone: the message carries the one to use.
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::ForcePushWithLease { repo_id, std::move(lease), std::nullopt }));
}

void push_set_upstream(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, std::string remote, std::string branch)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::PushSetUpstream { repo_id, std::move(remote), std::move(branch), std::nullopt }));
}

void push_branch_to_remote(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, std::string remote,
    std::string local_branch, std::string remote_branch, std::optional<StagedGitAuth> auth)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::PushBranchToRemote { repo_id, std::move(remote), std::move(local_branch), std::move(remote_branch), std::move(auth) }));
}

void delete_remote_branch(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, std::string remote,
    std::string branch)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::DeleteRemoteBranch { repo_id, std::move(remote), std::move(branch), std::nullopt }));
}

void delete_remote_branches(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, std::string remote,
    std::vector<std::string> branches)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::DeleteRemoteBranches { repo_id, std::move(remote), std::move(branches), std::nullopt }));
}

void push_tag(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, std::string remote, std::string name, bool force)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::PushTag { repo_id, std::move(remote), std::move(name), force, std::nullopt }));
}

void delete_remote_tag(EffectList& effects, RepoHandles const& repo_handles, OpenRepos& repos, RepoId repo_id, std::string remote, std::string name)
{
    raise_network_in_flight(repo_handles, repos, repo_id, Direction::Push);
    effects.push_back(Effect(effect::DeleteRemoteTag { repo_id, std::move(remote), std::move(name), std::nullopt }));
}

}
