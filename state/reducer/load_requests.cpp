// On-demand loads of a repository's lists. A list asked for while its load
// is under way is not loaded twice: the kind is marked to be repeated, and
// the result of the running load starts it once more.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::loads {

namespace {

// Most lists are offered only once the repository has opened; the reflog and the branches are not.
enum class WaitForOpen : uint8_t { No, Yes };

template<typename Request>
void request_load(EffectList& effects, OpenRepos& repos, RepoId repo_id, WaitForOpen wait, uint32_t bit, void (*mark_loading)(RepoState&),
    Request request)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || (wait == WaitForOpen::Yes && !repo->open_state.is_ready()))
        return;
    if (mark_loading)
        mark_loading(*repo);
    if (repo->loads.request(bit))
        effects.push_back(Effect(std::move(request)));
}

void stashes_loading(RepoState& repo)
{
    repo.set_stashes(Loadable<std::vector<StashEntry>>::loading());
}

void worktrees_loading(RepoState& repo)
{
    repo.set_worktrees(Loadable<std::vector<Worktree>>::loading());
}

void submodules_loading(RepoState& repo)
{
    repo.set_submodules(Loadable<std::vector<Submodule>>::loading());
}

constexpr uint64_t stash_limit = 50;
constexpr uint64_t reflog_limit = 200;

}

void load_stashes(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    request_load(effects, repos, repo_id, WaitForOpen::Yes, load_bits::stashes, stashes_loading, effect::LoadStashes { repo_id, stash_limit });
}

void load_reflog(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    request_load(
        effects, repos, repo_id, WaitForOpen::No, load_bits::reflog,
        [](RepoState& repo) { repo.set_reflog(Loadable<std::vector<ReflogEntry>>::loading()); }, effect::LoadReflog { repo_id, reflog_limit });
}

void load_worktrees(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    request_load(effects, repos, repo_id, WaitForOpen::Yes, load_bits::worktrees, worktrees_loading, effect::LoadWorktrees { repo_id });
}

void load_ref_metadata(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    request_load(
        effects, repos, repo_id, WaitForOpen::Yes, load_bits::ref_metadata,
        [](RepoState& repo) { repo.set_ref_metadata(Loadable<std::map<std::string, RefMetadata>>::loading()); }, effect::LoadRefMetadata { repo_id });
}

void load_submodules(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    request_load(effects, repos, repo_id, WaitForOpen::Yes, load_bits::submodules, submodules_loading, effect::LoadSubmodules { repo_id });
}

void load_tags(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    request_load(
        effects, repos, repo_id, WaitForOpen::Yes, load_bits::tags, [](RepoState& repo) { repo.set_tags(Loadable<std::vector<Tag>>::loading()); },
        effect::LoadTags { repo_id });
}

void load_remote_tags(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    request_load(
        effects, repos, repo_id, WaitForOpen::Yes, load_bits::remote_tags,
        [](RepoState& repo) { repo.set_remote_tags(Loadable<std::vector<RemoteTag>>::loading()); }, effect::LoadRemoteTags { repo_id });
}

void refresh_branches(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    // The branches keep showing while they reload.
    request_load(effects, repos, repo_id, WaitForOpen::No, load_bits::branches, nullptr, effect::LoadBranches { repo_id });
}

void ensure_sidebar_data(EffectList& effects, OpenRepos& repos, RepoId repo_id, SidebarDataRequest request)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->sidebar_data = request;
    if (!repo->open_state.is_ready())
        return;
    // Served in this order whatever order the wishes are declared in.
    if (request.worktrees && repo->worktrees.is_not_loaded())
        load_worktrees(effects, repos, repo_id);
    if (request.submodules && repo->submodules.is_not_loaded())
        load_submodules(effects, repos, repo_id);
    if (request.stashes && repo->stashes.is_not_loaded())
        load_stashes(effects, repos, repo_id);
}

}
