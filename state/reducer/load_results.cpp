// Results of the loads that keep a repository's lists and references
// current. Each stores its value or error, ends its load, and starts the
// load once more when it was asked for again while this one ran.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::loads {

namespace {

// How a list treats an error besides a failed state with the error's text and a diagnostic.
enum class Errors : uint8_t {
    Reported,
    // Tags may be unavailable for a repository: Unsupported counts as none, and a cancelled load leaves them not loaded.
    TagsLike,
    // A cancelled load leaves the list not loaded, without a diagnostic.
    CancelQuiet,
};

template<typename T>
Loadable<T> stored(RepoState& repo, foundation::Result<T> result, Errors errors)
{
    if (result)
        return Loadable<T>::ready(std::move(*result));
    foundation::Error const& error = result.error();
    if (errors != Errors::Reported && error.is_cancelled())
        return Loadable<T>::not_loaded();
    if (errors == Errors::TagsLike && std::holds_alternative<foundation::error_kind::Unsupported>(error.kind))
        return Loadable<T>::ready({});
    std::string text = error.display_text();
    push_diagnostic(repo, text);
    return Loadable<T>::failed(std::move(text));
}

template<typename T, typename Repeat>
void finish_list(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<T> result, void (RepoState::*set)(Loadable<T>),
    Errors errors, uint32_t bit, Repeat repeat)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    (repo->*set)(stored(*repo, std::move(result), errors));
    if (repo->loads.finish(bit))
        effects.push_back(Effect(std::move(repeat)));
}

constexpr uint64_t stash_limit = 50;
constexpr uint64_t reflog_limit = 200;

}

void branches_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<Branch>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_branches, Errors::Reported, load_bits::branches, effect::LoadBranches { repo_id });
}

void remotes_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<Remote>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_remotes, Errors::Reported, load_bits::remotes, effect::LoadRemotes { repo_id });
}

void remote_branches_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<RemoteBranch>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_remote_branches, Errors::Reported, load_bits::remote_branches,
        effect::LoadRemoteBranches { repo_id });
}

void tags_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<Tag>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_tags, Errors::TagsLike, load_bits::tags, effect::LoadTags { repo_id });
}

void remote_tags_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<RemoteTag>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_remote_tags, Errors::TagsLike, load_bits::remote_tags,
        effect::LoadRemoteTags { repo_id });
}

void stashes_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<StashEntry>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_stashes, Errors::Reported, load_bits::stashes,
        effect::LoadStashes { repo_id, stash_limit });
}

void reflog_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<ReflogEntry>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_reflog, Errors::Reported, load_bits::reflog,
        effect::LoadReflog { repo_id, reflog_limit });
}

void worktrees_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<Worktree>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_worktrees, Errors::Reported, load_bits::worktrees,
        effect::LoadWorktrees { repo_id });
}

void submodules_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<Submodule>> result)
{
    finish_list(effects, repos, repo_id, std::move(result), &RepoState::set_submodules, Errors::CancelQuiet, load_bits::submodules,
        effect::LoadSubmodules { repo_id });
}

void ref_metadata_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<std::pair<std::string, RefMetadata>>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    // Metadata is an extra: a repository without it shows none, and a failure is not worth a diagnostic.
    if (result) {
        std::map<std::string, RefMetadata> by_name;
        for (auto& [name, metadata] : *result)
            by_name.insert_or_assign(std::move(name), std::move(metadata));
        repo->set_ref_metadata(Loadable<std::map<std::string, RefMetadata>>::ready(std::move(by_name)));
    } else if (std::holds_alternative<foundation::error_kind::Unsupported>(result.error().kind)) {
        repo->set_ref_metadata(Loadable<std::map<std::string, RefMetadata>>::ready({}));
    } else {
        repo->set_ref_metadata(Loadable<std::map<std::string, RefMetadata>>::failed(result.error().display_text()));
    }
    if (repo->loads.finish(load_bits::ref_metadata))
        effects.push_back(Effect(effect::LoadRefMetadata { repo_id }));
}

void head_branch_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::string> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (!result) {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        repo->set_head_branch(Loadable<std::string>::failed(std::move(text)));
    } else {
        if (*result == "HEAD") {
            // Only a walk from HEAD starts at the detached commit; the other scopes say nothing about it.
            auto scope = repo->history.history_mode;
            bool walks_from_head = scope == HistoryMode::FullReachable || scope == HistoryMode::FirstParent;
            Shared<LogPage> const* page = repo->log.value();
            if (!repo->detached_head && walks_from_head && page && *page && !(*page)->commits.empty())
                repo->set_detached_head_commit((*page)->commits.front().id);
        } else {
            repo->set_detached_head_commit(std::nullopt);
        }
        repo->set_head_branch(Loadable<std::string>::ready(std::move(*result)));
    }
    if (repo->loads.finish(load_bits::head_branch))
        effects.push_back(Effect(effect::LoadHeadBranch { repo_id }));
}

void upstream_divergence_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::optional<UpstreamDivergence>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->upstream_divergence = stored(*repo, std::move(result), Errors::Reported);
    ++repo->upstream_divergence_rev;
    if (repo->loads.finish(load_bits::upstream_divergence))
        effects.push_back(Effect(effect::LoadUpstreamDivergence { repo_id }));
}

}

namespace state::reducer::sequencer {

void rebase_state_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<SequencerState> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (result) {
        repo->sequencer_state = Loadable<SequencerState>::ready(*result);
        repo->sequencer_active = Loadable<bool>::ready(*result != SequencerState::None);
    } else {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        repo->sequencer_state = Loadable<SequencerState>::failed(text);
        repo->sequencer_active = Loadable<bool>::failed(std::move(text));
    }
    // Both slots changed, each counts.
    repo->rebase_merge_rev += 2;
    if (repo->loads.finish(load_bits::rebase_state))
        effects.push_back(Effect(effect::LoadRebaseState { repo_id }));
}

void merge_commit_message_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::optional<std::string>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (result) {
        repo->merge_commit_message = Loadable<std::optional<std::string>>::ready(std::move(*result));
    } else {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        repo->merge_commit_message = Loadable<std::optional<std::string>>::failed(std::move(text));
    }
    ++repo->rebase_merge_rev;
    if (repo->loads.finish(load_bits::merge_commit_message))
        effects.push_back(Effect(effect::LoadMergeCommitMessage { repo_id }));
}

}
