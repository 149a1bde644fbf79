// The history pane's selection: one commit, several picked by toggle or
// range (which compares their range), a worktree's uncommitted changes, and
// comparisons of two commits or of a commit with the working tree.

#include "state/reducer/commit_selection.h"

#include "state/reducer/diff_pane.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

#include <algorithm>

namespace state::reducer::selection {

namespace {

void collapse_to(CommitMultiSelection& selection, CommitId const& id, std::optional<uint64_t> clicked_index, uint64_t history_rev)
{
    selection.selected = { id };
    selection.anchor = id;
    selection.anchor_index = clicked_index;
    selection.anchor_rev = history_rev;
}

std::optional<size_t> first_position(std::vector<CommitId> const& order, CommitId const& id)
{
    auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end())
        return std::nullopt;
    return static_cast<size_t>(found - order.begin());
}

/// A position remembered from a click, when it still names `id` in `order`.
std::optional<size_t> confirmed_index(std::vector<CommitId> const& order, std::optional<uint64_t> index, CommitId const& id)
{
    if (index && *index < order.size() && order[*index] == id)
        return static_cast<size_t>(*index);
    return std::nullopt;
}

/// A range click: the visible commits between the anchor and the clicked one. False when the clicked one is not visible.
bool select_range(CommitMultiSelection& selection, CommitId const& clicked, std::optional<uint64_t> clicked_index,
    std::vector<CommitId> const& order, uint64_t history_rev)
{
    std::optional<size_t> clicked_at = confirmed_index(order, clicked_index, clicked);
    if (!clicked_at)
        clicked_at = first_position(order, clicked);
    if (!clicked_at)
        return false;
    size_t anchor_at = *clicked_at;
    if (selection.anchor) {
        // A position taken before the history changed no longer says where the anchor is.
        std::optional<size_t> remembered;
        if (selection.anchor_rev == history_rev)
            remembered = confirmed_index(order, selection.anchor_index, *selection.anchor);
        anchor_at = remembered ? *remembered : first_position(order, *selection.anchor).value_or(*clicked_at);
    }
    auto [low, high] = std::minmax(anchor_at, *clicked_at);
    selection.selected.assign(order.begin() + static_cast<ptrdiff_t>(low), order.begin() + static_cast<ptrdiff_t>(high) + 1);
    if (!selection.anchor)
        selection.anchor = clicked;
    selection.anchor_index = anchor_at;
    selection.anchor_rev = history_rev;
    return true;
}

/// The newest and oldest selected commits found on the loaded page, by page position.
std::optional<std::pair<Commit const*, Commit const*>> selected_span(RepoState const& repo, std::vector<CommitId> const& selected)
{
    auto const* page = repo.history.history_log.value();
    if (!page || !*page)
        return std::nullopt;
    Commit const* newest = nullptr;
    Commit const* oldest = nullptr;
    for (auto const& commit : (*page)->commits) {
        if (std::find(selected.begin(), selected.end(), commit.id) == selected.end())
            continue;
        if (!newest)
            newest = &commit;
        oldest = &commit;
    }
    if (!newest)
        return std::nullopt;
    return std::pair { newest, oldest };
}

void forget_details(RepoState& repo)
{
    repo.history.commit_details = {};
    ++repo.history.details_rev;
}

bool details_shown_for(RepoState const& repo, CommitId const& id)
{
    auto const* details = repo.history.commit_details.value();
    return details && *details && (*details)->id == id;
}

void compare(RepoState& repo, CommitId from, std::optional<CommitId> to, std::string from_label, std::string to_label,
    ClearMultiSelection clear_multi_selection, EffectList& effects)
{
    auto& history = repo.history;
    if (clear_multi_selection == ClearMultiSelection::Yes)
        repo.set_commit_multi_selection({});
    RangeSelection range { from, to, std::move(from_label), std::move(to_label) };
    if (history.range_selection != range) {
        history.range_selection = std::move(range);
        ++history.selection_rev;
    }
    history.range_files = Loadable<Shared<std::vector<CommitFileChange>>>::loading();
    ++history.range_files_rev;
    ++history.range_files_request;
    history.range_files_loading = true;
    history.range_files_reload = false;
    diff_pane::leave_modes_and_blank(repo, std::nullopt);
    effects.push_back(Effect(effect::LoadRangeFiles { repo.id, std::move(from), std::move(to), history.range_files_request }));
}

}

std::string endpoint_label(CommitId const& id)
{
    std::string_view text = id.as_str();
    if (text == empty_tree_id)
        return "start of history";
    return std::string(text.substr(0, 8));
}

void select_commit_and_load_details(RepoState& repo, CommitId const& id, EffectList& effects)
{
    if (repo.history.selected_commit == id)
        return;
    repo.set_selected_commit(id);
    if (details_shown_for(repo, id))
        return;
    // Another commit's details, or ones still loading, stay shown until these arrive.
    if (repo.history.commit_details.is_not_loaded() || repo.history.commit_details.is_failed())
        forget_details(repo);
    effects.push_back(Effect(effect::LoadCommitDetails { repo.id, id }));
}

void reconcile_details(RepoState& repo, EffectList& effects)
{
    auto const& selected = repo.history.selected_commit;
    if (!selected || details_shown_for(repo, *selected))
        return;
    forget_details(repo);
    effects.push_back(Effect(effect::LoadCommitDetails { repo.id, *selected }));
}

void select_commit_multi(EffectList& effects, AppState& state, RepoId repo_id, CommitId clicked, CommitSelectMode mode,
    std::optional<uint64_t> clicked_index, std::optional<std::vector<CommitId>> visible_order)
{
    RepoState* repo = find_repo(state.repos, repo_id);
    if (!repo)
        return;
    uint64_t history_rev = repo->history.history_rev;
    CommitMultiSelection selection = repo->history.commit_selection;
    CommitId shown = clicked;
    switch (mode) {
    case CommitSelectMode::Single:
        collapse_to(selection, clicked, clicked_index, history_rev);
        break;
    case CommitSelectMode::PreserveIfSelected:
        if (!selection.contains(clicked))
            collapse_to(selection, clicked, clicked_index, history_rev);
        break;
    case CommitSelectMode::Toggle:
        if (auto found = std::find(selection.selected.begin(), selection.selected.end(), clicked); found != selection.selected.end()) {
            selection.selected.erase(found);
            if (selection.selected.empty()) {
                repo->set_selected_commit(std::nullopt);
                forget_details(*repo);
                return;
            }
            shown = selection.selected.back();
        } else {
            selection.selected.push_back(clicked);
            selection.anchor = clicked;
            selection.anchor_index = clicked_index;
            selection.anchor_rev = history_rev;
        }
        break;
    case CommitSelectMode::Range:
        if (!visible_order || !select_range(selection, clicked, clicked_index, *visible_order, history_rev))
            collapse_to(selection, clicked, clicked_index, history_rev);
        break;
    }
    repo->set_commit_multi_selection(selection);

    if (selection.selected.size() >= 2) {
        if (auto span = selected_span(*repo, selection.selected)) {
            auto [newest, oldest] = *span;
            CommitId from = oldest->parent_ids.empty() ? CommitId(empty_tree_id) : oldest->parent_ids.front();
            CommitId to = newest->id;
            repo->set_selected_commit(shown);
            std::string from_label = endpoint_label(from);
            std::string to_label = endpoint_label(to);
            compare(*repo, std::move(from), std::move(to), std::move(from_label), std::move(to_label), ClearMultiSelection::No, effects);
            return;
        }
    }
    bool cleared = repo->clear_range_comparison();
    size_t before = effects.size();
    select_commit_and_load_details(*repo, shown, effects);
    if (cleared && effects.size() == before)
        reconcile_details(*repo, effects);
}

void clear_commit_selection(EffectList&, OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->set_selected_commit(std::nullopt);
    forget_details(*repo);
}

void compare_range(EffectList& effects, OpenRepos& repos, RepoId repo_id, CommitId from, std::optional<CommitId> to, std::string from_label,
    std::string to_label, ClearMultiSelection clear_multi_selection)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        compare(*repo, std::move(from), std::move(to), std::move(from_label), std::move(to_label), clear_multi_selection, effects);
}

void clear_comparison(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->set_commit_multi_selection({});
    repo->clear_range_comparison();
    reconcile_details(*repo, effects);
    diff_pane::leave_modes_and_blank(*repo, std::nullopt);
}

void mark_for_comparison(EffectList&, OpenRepos& repos, RepoId repo_id, CommitId commit_id, std::string label)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->comparison_mark = ComparisonMark { std::move(commit_id), std::move(label) };
}

void compare_with_marked(EffectList& effects, OpenRepos& repos, RepoId repo_id, CommitId commit_id, std::string label)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->comparison_mark || repo->comparison_mark->commit_id == commit_id)
        return;
    ComparisonMark mark = *repo->comparison_mark;
    compare(*repo, std::move(mark.commit_id), std::move(commit_id), std::move(mark.label), std::move(label), ClearMultiSelection::Yes, effects);
}

void clear_comparison_mark(EffectList&, OpenRepos& repos, RepoId repo_id)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        repo->comparison_mark.reset();
}

void select_worktree_uncommitted(EffectList& effects, OpenRepos& repos, RepoId repo_id, Path path)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto const& current = repo->history.worktree_selection;
    if (current && same_path(*current, path))
        return;
    repo->set_worktree_selection(std::move(path));
    forget_details(*repo);
    if (repo->open_state.is_ready())
        refresh::append_worktree_dirty_request(*repo, effects);
}

void range_files_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, CommitId from, std::optional<CommitId> to, uint64_t request,
    foundation::Result<std::vector<CommitFileChange>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto& history = repo->history;
    if (request != history.range_files_request)
        return;
    history.range_files_loading = false;
    auto const& range = history.range_selection;
    if (!range || range->from != from || range->to != to) {
        history.range_files_reload = false;
        return;
    }
    if (result) {
        history.range_files = Loadable<Shared<std::vector<CommitFileChange>>>::ready(make_shared_value(std::move(*result)));
    } else {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        history.range_files = Loadable<Shared<std::vector<CommitFileChange>>>::failed(std::move(text));
    }
    ++history.range_files_rev;
    if (!std::exchange(history.range_files_reload, false))
        return;
    // The working tree changed while its comparison loaded: compare it once more.
    ++history.range_files_request;
    history.range_files_loading = true;
    effects.push_back(Effect(effect::LoadRangeFiles { repo_id, std::move(from), std::move(to), history.range_files_request }));
}

}
