// Requests that prepare or start an edit of the history whose checks need
// only the message or the repository's setup slots, and the setups of the
// plan editor: a planned rebase from a base, and a planned cherry-pick whose
// commits the repository puts in order with their messages.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

namespace state::reducer::actions {

namespace {

void mark_rebase_setup_loading(OpenRepos& repos, RepoId repo_id, std::string const& base)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->interactive_rebase_setup = InteractiveRebaseSetup { base, Loadable<std::vector<InteractiveRebaseEntry>>::loading() };
}

}

void load_interactive_rebase_setup(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::string base)
{
    mark_rebase_setup_loading(repos, repo_id, base);
    effects.push_back(Effect(effect::LoadInteractiveRebaseSetup { repo_id, std::move(base) }));
}

void checkout_branch_then_load_interactive_rebase_setup(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::string branch, std::string base)
{
    mark_rebase_setup_loading(repos, repo_id, base);
    effects.push_back(Effect(effect::CheckoutBranchThenLoadInteractiveRebaseSetup { repo_id, std::move(branch), std::move(base) }));
}

void reword_commit(EffectList& effects, AppState& state, RepoId repo_id, CommitId commit_id, std::string message)
{
    if (foundation::text_utils::trim_ascii_whitespace(message).empty()) {
        state.push_notification(2, "Reword cancelled: the commit message must not be empty.");
        return;
    }
    raise_local_actions_in_flight(state.repos, repo_id);
    effects.push_back(Effect(effect::RewordCommit { repo_id, std::move(commit_id), std::move(message) }));
}

void open_interactive_cherry_pick_setup(EffectList& effects, OpenRepos& repos, RepoId repo_id, std::vector<InteractiveRebaseEntry> entries,
    std::vector<std::pair<std::string, uint8_t>> source_colors)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->interactive_rebase_setup.reset();
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (auto const& entry : entries)
        ids.push_back(entry.commit_id);
    repo->interactive_cherry_pick_setup = InteractiveCherryPickSetup { std::move(entries), std::move(source_colors), Loadable<Unit>::loading() };
    effects.push_back(Effect(effect::LoadInteractiveCherryPickMessages { repo_id, std::move(ids) }));
}

}

namespace state::reducer::sequencer {

namespace {

// The setup's entries in the repository's order, each with the message it returned; an error text when the order does not fit them.
std::variant<std::vector<InteractiveRebaseEntry>, std::string> ordered_entries(std::vector<InteractiveRebaseEntry>& entries,
    std::vector<std::pair<std::string, std::string>>& ordered)
{
    std::unordered_map<std::string, InteractiveRebaseEntry> by_id;
    for (auto& entry : entries)
        by_id.emplace(entry.commit_id, entry);
    std::unordered_set<std::string> listed;
    for (auto const& [id, message] : ordered)
        listed.insert(id);
    bool covers = listed.size() == entries.size();
    for (auto const& entry : entries)
        covers = covers && listed.contains(entry.commit_id);
    if (!covers)
        return std::string("Repository returned an invalid ordered cherry-pick selection");
    std::vector<InteractiveRebaseEntry> result;
    result.reserve(ordered.size());
    for (auto& [id, message] : ordered) {
        auto found = by_id.find(id);
        if (found == by_id.end())
            return "Commit ordering returned an unexpected commit " + id;
        found->second.message = std::move(message);
        result.push_back(std::move(found->second));
        by_id.erase(found);
    }
    if (!by_id.empty())
        return "Failed to load and order selected commit " + by_id.begin()->first;
    return result;
}

}

void interactive_rebase_setup_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, std::string base,
    foundation::Result<std::vector<InteractiveRebaseEntry>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    // The answer to a request for another base is stale.
    if (!repo || !repo->interactive_rebase_setup || repo->interactive_rebase_setup->base != base)
        return;
    auto& setup = *repo->interactive_rebase_setup;
    if (result) {
        setup.entries = Loadable<std::vector<InteractiveRebaseEntry>>::ready(std::move(*result));
        return;
    }
    std::string text = result.error().display_text();
    push_diagnostic(*repo, text);
    setup.entries = Loadable<std::vector<InteractiveRebaseEntry>>::failed(std::move(text));
}

void interactive_cherry_pick_messages_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, std::vector<std::string> requested_ids,
    foundation::Result<std::vector<std::pair<std::string, std::string>>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->interactive_cherry_pick_setup)
        return;
    auto& setup = *repo->interactive_cherry_pick_setup;
    // Only the answer to the setup as it was opened belongs to it.
    if (setup.entries.size() != requested_ids.size())
        return;
    for (size_t i = 0; i < requested_ids.size(); ++i) {
        if (setup.entries[i].commit_id != requested_ids[i])
            return;
    }
    if (!result) {
        setup.messages = Loadable<Unit>::failed(result.error().display_text());
        return;
    }
    auto ordered = ordered_entries(setup.entries, *result);
    if (auto* error = std::get_if<std::string>(&ordered)) {
        setup.messages = Loadable<Unit>::failed(std::move(*error));
        return;
    }
    setup.entries = std::get<std::vector<InteractiveRebaseEntry>>(std::move(ordered));
    setup.messages = Loadable<Unit>::ready(Unit {});
}

}
