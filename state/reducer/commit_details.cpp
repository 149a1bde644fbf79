// What the history and details panes show about commits beyond their rows:
// the selected commit's details and whether it is on a remote, the message
// of the commit under the pointer, cached full messages, the recent
// messages offered for reuse, and the reveal of a commit named by reference.

#include "state/reducer/commit_selection.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/steps.h"

namespace state::reducer::history {

namespace {

RepoState* open_repo(OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    return repo && repo->open_state.is_ready() ? repo : nullptr;
}

}

void load_recent_commit_messages(EffectList& effects, OpenRepos& repos, RepoId repo_id, uint64_t limit)
{
    RepoState* repo = open_repo(repos, repo_id);
    if (!repo || repo->recent_commit_messages.is_loading())
        return;
    repo->set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>>::loading());
    // The revision doubles as the request's number: anything that sets the messages meanwhile outdates it.
    effects.push_back(Effect(effect::LoadRecentCommitMessages { repo_id, limit, repo->recent_commit_messages_rev }));
}

void recent_commit_messages_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, uint64_t request_rev,
    foundation::Result<std::vector<RecentCommitMessage>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || request_rev != repo->recent_commit_messages_rev)
        return;
    if (result) {
        repo->set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>>::ready(std::move(*result)));
        return;
    }
    std::string text = result.error().display_text();
    push_diagnostic(*repo, text);
    repo->set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>>::failed(std::move(text)));
}

void load_hover_commit_message(EffectList& effects, OpenRepos& repos, RepoId repo_id, CommitId commit_id)
{
    RepoState* repo = open_repo(repos, repo_id);
    if (!repo)
        return;
    auto& hover = repo->hover_commit_message;
    if (hover && hover->first == commit_id && !hover->second.is_failed())
        return;
    hover = std::pair { commit_id, Loadable<foundation::SharedString>::loading() };
    effects.push_back(Effect(effect::LoadHoverCommitMessage { repo_id, std::move(commit_id) }));
}

void hover_commit_message_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, CommitId commit_id, foundation::Result<std::string> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->hover_commit_message || repo->hover_commit_message->first != commit_id)
        return;
    auto& message = repo->hover_commit_message->second;
    if (result)
        message = Loadable<foundation::SharedString>::ready(foundation::SharedString(std::move(*result)));
    else
        message = Loadable<foundation::SharedString>::failed(result.error().display_text());
}

void load_commit_messages(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::vector<CommitId> ids)
{
    RepoState* repo = open_repo(repos, repo_id);
    if (!repo)
        return;
    auto const& cached = repo->history.commit_messages;
    std::erase_if(ids, [&](CommitId const& id) { return cached.contains(id); });
    if (!ids.empty())
        effects.push_back(Effect(effect::LoadCommitMessages { repo_id, std::move(ids) }));
}

void commit_messages_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, std::vector<CommitId> ids, foundation::Result<std::vector<std::string>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !result)
        return;
    auto& cache = repo->history.commit_messages;
    bool added = false;
    size_t count = std::min(ids.size(), result->size());
    for (size_t i = 0; i < count; ++i) {
        auto [where, inserted] = cache.insert_or_assign(std::move(ids[i]), foundation::SharedString(std::move((*result)[i])));
        added = added || inserted;
    }
    if (added)
        ++repo->history.commit_messages_rev;
}

void commit_details_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, CommitId commit_id, foundation::Result<CommitDetails> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || repo->history.selected_commit != commit_id)
        return;
    // A commit file's plan reads these details: plan it before and after they arrive.
    std::optional<DiffTarget> target = repo->diff.target;
    std::optional<util::SelectedDiffLoadPlan> plan_before;
    if (target)
        plan_before = util::selected_diff_load_plan(*repo, *target);
    bool loaded = result.has_value();
    if (loaded) {
        repo->history.commit_details = Loadable<Shared<CommitDetails>>::ready(make_shared_value(std::move(*result)));
    } else {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        repo->history.commit_details = Loadable<Shared<CommitDetails>>::failed(std::move(text));
    }
    ++repo->history.details_rev;
    if (loaded)
        effects.push_back(Effect(effect::LoadCommitPushState { repo_id, commit_id }));
    if (!target || !std::holds_alternative<DiffTarget::Commit>(target->value))
        return;
    util::SelectedDiffLoadPlan plan = util::selected_diff_load_plan(*repo, *target);
    if (plan_before == plan)
        return;
    util::apply_selected_diff_load_plan_state_with_reload_mode(*repo, plan, util::DiffReload::No);
    ++repo->diff.rev;
    for (auto& effect : util::diff_reload_effects(*repo, repo_id, std::move(*target)))
        effects.push_back(std::move(effect));
}

void commit_push_state_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, CommitId commit_id, foundation::Result<bool> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !result)
        return;
    repo->history.commit_push_state = std::pair { std::move(commit_id), *result };
    ++repo->history.details_rev;
}

void reveal_commit(EffectList& effects, OpenRepos& repos, RepoId repo_id, CommitId reference)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->history.pending_reveal = reference;
    effects.push_back(Effect(effect::ResolveCommitForReveal { repo_id, std::move(reference) }));
}

void commit_reveal_resolved(EffectList& effects, AppState& state, RepoId repo_id, CommitId reference, foundation::Result<CommitDetails> result)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo || repo->history.pending_reveal != reference)
        return;
    if (!result) {
        repo->history.pending_reveal.reset();
        state.push_notification(2, "Could not find commit " + reference.to_string() + ": " + result.error().display_text());
        return;
    }
    CommitId resolved = result->id;
    // Kept selected while the history pages in until the pane lists it.
    repo->history.pending_reveal = resolved;
    repo->history.commit_details = Loadable<Shared<CommitDetails>>::ready(make_shared_value(std::move(*result)));
    ++repo->history.details_rev;
    selection::select_commit_multi(effects, state, repo_id, std::move(resolved), CommitSelectMode::Single, std::nullopt, std::nullopt);
}

void finish_commit_reveal(EffectList&, OpenRepos& repos, RepoId repo_id)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->history.pending_reveal.reset();
}

}
