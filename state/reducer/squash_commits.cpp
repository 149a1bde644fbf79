// Squashing, dropping and moving selected commits. Each works on a
// selection that is one straight first-parent run on the current branch;
// the run is checked against the loaded history at every step, so a HEAD or
// selection that moved meanwhile cancels with a notification instead of
// rewriting the wrong commits. A squash whose run ends at HEAD is one git
// command; every other rewrite is a planned rebase edited here.

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

#include "foundation/squash/squash.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <unordered_set>

namespace state::reducer {

namespace {

using foundation::InteractiveRebaseAction;
using foundation::squash::SquashPlan;

constexpr std::string_view squash_cancelled = "Squash cancelled: the selected commits are no longer squashable.";

enum class Rewrite : uint8_t { No, Yes };

// The run the selection forms on the loaded page below HEAD; squashing needs at least two commits.
std::optional<SquashPlan> run_plan(RepoState const& repo, Rewrite rewrite)
{
    auto const* page = repo.log.value();
    auto head = repo.head_commit_id();
    if (!page || !head)
        return std::nullopt;
    auto const& selected = repo.history.commit_selection.selected;
    if (rewrite == Rewrite::No && selected.size() < 2)
        return std::nullopt;
    auto checked = foundation::squash::run_check((*page)->commits, selected, *head, rewrite == Rewrite::Yes);
    if (auto* plan = std::get_if<SquashPlan>(&checked))
        return std::move(*plan);
    return std::nullopt;
}

std::optional<SquashPlan> squash_plan_for_repo(RepoState const& repo)
{
    return run_plan(repo, Rewrite::No);
}

// The run to drop or move; tells the user when the selection no longer is one.
std::optional<SquashPlan> linear_run_plan(AppState& state, RepoId repo_id, std::string_view label)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    auto plan = repo ? run_plan(*repo, Rewrite::Yes) : std::nullopt;
    if (!plan)
        state.push_notification(2, fmt::format("{} cancelled: the selected commits are no longer a run on this branch.", label));
    return plan;
}

std::unordered_set<std::string> id_set(std::vector<CommitId> const& ids)
{
    std::unordered_set<std::string> set;
    for (auto const& id : ids)
        set.insert(id.to_string());
    return set;
}

// A plan from the repository that still ends at the HEAD the request saw.
bool ends_at(std::vector<InteractiveRebaseEntry> const& entries, CommitId const& head)
{
    return !entries.empty() && entries.back().commit_id == head.as_str();
}

void start_rebase(EffectList& effects, AppState& state, RepoId repo_id, std::string base, std::vector<InteractiveRebaseEntry> entries)
{
    raise_local_actions_in_flight(state.repos, repo_id);
    effects.push_back(Effect(effect::InteractiveRebase { repo_id, std::move(base), std::move(entries), false }));
}

void set_preview(RepoState& repo, Loadable<SquashPreview> preview)
{
    repo.history.squash_preview = std::move(preview);
    ++repo.history.squash_preview_rev;
}

// Rotates [below, selection...] to [selection..., below]; false when the selection is not directly above `below`.
bool move_below(std::vector<InteractiveRebaseEntry>& entries, std::unordered_set<std::string> const& selected, CommitId const& below)
{
    auto found = std::find_if(entries.begin(), entries.end(), [&](auto const& entry) { return entry.commit_id == below.as_str(); });
    if (found == entries.end())
        return false;
    size_t start = static_cast<size_t>(found - entries.begin());
    size_t count = selected.size();
    if (start + count >= entries.size())
        return false;
    for (size_t i = start + 1; i <= start + count; ++i) {
        if (!selected.contains(entries[i].commit_id))
            return false;
    }
    std::rotate(found, found + 1, found + 1 + static_cast<ptrdiff_t>(count));
    return true;
}

}

namespace squash {

void prepare_squash(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->history.squash_on_preview = false;
    auto plan = squash_plan_for_repo(*repo);
    if (!plan) {
        repo->history.squash_preview_key.reset();
        set_preview(*repo, Loadable<SquashPreview>::not_loaded());
        return;
    }
    repo->history.squash_preview_key = std::pair { plan->oldest, plan->newest };
    set_preview(*repo, Loadable<SquashPreview>::loading());
    effects.push_back(Effect(effect::LoadSquashMessagePreview { repo_id, plan->oldest, plan->newest }));
}

void squash_selected_commits(EffectList& effects, AppState& state, RepoId repo_id)
{
    prepare_squash(effects, state.repos, repo_id);
    if (effects.empty()) {
        state.push_notification(2, std::string(squash_cancelled));
        return;
    }
    find_repo(state.repos, repo_id)->history.squash_on_preview = true;
}

void squash_message_preview_loaded(EffectList& effects, AppState& state, RepoId repo_id, CommitId oldest, CommitId head,
    foundation::Result<std::string> result)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    auto& history = repo->history;
    // Each request takes exactly one answer: the first that matches its run.
    if (!history.squash_preview_key || history.squash_preview_key->first != oldest || history.squash_preview_key->second != head)
        return;
    history.squash_preview_key.reset();
    bool squash_now = std::exchange(history.squash_on_preview, false);
    if (!result) {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        set_preview(*repo, Loadable<SquashPreview>::failed(text));
        if (squash_now) {
            state.failed_operation = FailedOperation { "Squash cancelled: " + text, std::nullopt, std::nullopt, repo_id };
        }
        return;
    }
    auto [subject, body] = foundation::squash::split_subject_body(*result);
    set_preview(*repo, Loadable<SquashPreview>::ready(SquashPreview { std::move(subject), std::move(body), oldest, head }));
    if (!squash_now)
        return;
    auto plan = squash_plan_for_repo(*repo);
    if (!plan) {
        state.push_notification(2, std::string(squash_cancelled));
        return;
    }
    actions::squash_commits(effects, state, repo_id, std::move(oldest), std::move(head), std::move(*result), plan->count);
}

void squash_rebase_setup_loaded(EffectList& effects, AppState& state, RepoId repo_id, std::string base, CommitId actual_head,
    std::vector<CommitId> selected_ids, CommitId reword_id, std::string message, uint64_t count,
    foundation::Result<std::vector<InteractiveRebaseEntry>> result)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    if (!result) {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        state.push_notification(3, "Failed to load commits for squash rebase: " + text);
        return;
    }
    std::vector<InteractiveRebaseEntry> entries = std::move(*result);
    auto selected = id_set(selected_ids);
    bool reworded = false;
    uint64_t changed = 0;
    if (ends_at(entries, actual_head)) {
        for (auto& entry : entries) {
            if (entry.commit_id == reword_id.as_str()) {
                entry.action = InteractiveRebaseAction::Reword;
                entry.new_message = message;
                reworded = true;
                ++changed;
            } else if (selected.contains(entry.commit_id)) {
                entry.action = InteractiveRebaseAction::Fixup;
                ++changed;
            }
        }
    }
    if (!reworded || changed != count) {
        state.push_notification(2, std::string(squash_cancelled));
        return;
    }
    start_rebase(effects, state, repo_id, std::move(base), std::move(entries));
}

}

namespace actions {

void squash_commits(EffectList& effects, AppState& state, RepoId repo_id, CommitId oldest, CommitId expected_head, std::string message, uint64_t count)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    auto plan = repo ? squash_plan_for_repo(*repo) : std::nullopt;
    if (!plan || plan->oldest != oldest || plan->newest != expected_head || foundation::text_utils::trim_ascii_whitespace(message).empty()) {
        state.push_notification(2, std::string(squash_cancelled));
        return;
    }
    if (plan->newest == plan->head) {
        raise_local_actions_in_flight(state.repos, repo_id);
        effects.push_back(Effect(effect::SquashCommits { repo_id, std::move(oldest), std::move(expected_head), std::move(message), count }));
        return;
    }
    effects.push_back(Effect(effect::LoadSquashRebaseSetup { repo_id, plan->base, plan->head, std::move(plan->commits), std::move(oldest),
        std::move(message), count }));
}

void drop_selected_commits(EffectList& effects, AppState& state, RepoId repo_id)
{
    auto plan = linear_run_plan(state, repo_id, "Drop");
    if (!plan)
        return;
    effects.push_back(Effect(effect::LoadRewriteRebaseSetup {
        repo_id, plan->base.to_string(), plan->head, HistoryRewrite { history_rewrite::Drop { std::move(plan->commits) } } }));
}

void move_selected_commits_down(EffectList& effects, AppState& state, RepoId repo_id)
{
    auto plan = linear_run_plan(state, repo_id, "Move");
    if (!plan)
        return;
    // The selection goes below the commit directly under it, which needs a single parent of its own.
    RepoState const* repo = find_repo(state.repos, repo_id);
    Commit const* below = nullptr;
    if (auto const* page = repo->log.value()) {
        for (Commit const& commit : (*page)->commits) {
            if (commit.id == plan->base) {
                below = &commit;
                break;
            }
        }
    }
    if (!below || below->parent_ids.size() != 1) {
        state.push_notification(2, "Move cancelled: there is no commit below the selection to move it under.");
        return;
    }
    effects.push_back(Effect(effect::LoadRewriteRebaseSetup { repo_id, below->parent_ids.front().to_string(), plan->head,
        HistoryRewrite { history_rewrite::MoveDown { std::move(plan->commits), plan->base } } }));
}

}

namespace rewrite {

void rewrite_rebase_setup_loaded(EffectList& effects, AppState& state, RepoId repo_id, std::string base, CommitId actual_head, HistoryRewrite rewrite,
    foundation::Result<std::vector<InteractiveRebaseEntry>> result)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    auto const* move = std::get_if<history_rewrite::MoveDown>(&rewrite.value);
    std::string_view label = move ? "Move commits down" : "Drop commits";
    if (!result) {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        state.push_notification(3, fmt::format("Failed to load commits for {}: {}", foundation::text_utils::ascii_lowercase(label), text));
        return;
    }
    std::vector<InteractiveRebaseEntry> entries = std::move(*result);
    auto const& selected_ids = move ? move->selected_ids : std::get<history_rewrite::Drop>(rewrite.value).selected_ids;
    auto selected = id_set(selected_ids);
    size_t present = std::count_if(entries.begin(), entries.end(), [&](auto const& entry) { return selected.contains(entry.commit_id); });
    bool applied = ends_at(entries, actual_head) && present == selected_ids.size();
    if (applied && move) {
        applied = move_below(entries, selected, move->below);
    } else if (applied) {
        for (auto& entry : entries) {
            if (selected.contains(entry.commit_id))
                entry.action = InteractiveRebaseAction::Drop;
        }
    }
    if (!applied) {
        state.push_notification(2, fmt::format("{} cancelled: the selected commits are no longer where they were.", label));
        return;
    }
    start_rebase(effects, state, repo_id, std::move(base), std::move(entries));
}

}

}
