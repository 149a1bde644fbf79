// The scan of a repository's worktrees for uncommitted changes: one scan at
// a time, the previous one shown while the next runs, and a scan error never
// erasing a good earlier scan.

#include "state/reducer/handlers.h"
#include "state/reducer/inline_diff.h"
#include "state/reducer/refresh.h"
#include "state/reducer/steps.h"

namespace state::reducer::worktrees {

namespace {

// The position in `entries` of the entry that was selected: the same target, else the same file.
std::optional<uint64_t> new_position(std::vector<InlineSubmoduleDiffEntry> const& entries, InlineSubmoduleDiffEntry const& selected)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].target == selected.target)
            return i;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (same_path(entries[i].path, selected.path))
            return i;
    }
    return std::nullopt;
}

// An inline diff of a worktree's changes follows the scan: its files are listed anew, the selected
// file stays selected (in the other lane when its change moved there), and a file without changes closes it.
void follow_scan(OpenRepos& repos, RepoState& repo, EffectList& effects)
{
    auto& open = repo.diff.inline_diff;
    auto const* scanned = repo.worktree_dirty.value();
    if (!open || !open->origin.is_worktree() || !scanned || !*scanned)
        return;
    bool has_selection = open->selected_ix < open->entries.size();
    if (has_selection && std::holds_alternative<inline_submodule_diff_section::Unchanged>(open->entries[open->selected_ix].section.value))
        return;
    auto summary = std::ranges::find_if(**scanned, [&](WorktreeDirtySummary const& s) { return same_path(s.path, open->submodule_repo_path); });
    if (summary == (*scanned)->end())
        return;
    std::vector<InlineSubmoduleDiffEntry> entries = worktree_inline_diff_entries(*summary);
    std::optional<uint64_t> position;
    if (has_selection && !entries.empty())
        position = new_position(entries, open->entries[open->selected_ix]);
    if (!position) {
        open.reset();
        ++repo.diff.rev;
        return;
    }
    ForeignDiffOrigin origin { foreign_diff_origin::Worktree { summary->branch, summary->detached } };
    bool unchanged = entries == open->entries && *position == open->selected_ix && origin == open->origin;
    open->entries = std::move(entries);
    open->selected_ix = *position;
    open->origin = std::move(origin);
    if (!unchanged)
        ++repo.diff.rev;
    if (open->entries[*position].target == open->target) {
        // The same file in the same lane: its loads run again, what it shows stays until they answer.
        open->inline_rev = ++repo.diff.inline_rev;
        inline_diff::push_load_effects(repo.id, open->inline_rev, inline_diff::inline_load_plan(open->target), effects);
    } else {
        inline_diff::select(effects, repos, repo.id, *position);
    }
}

}

void load_worktree_dirty(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    if (repo && repo->open_state.is_ready())
        refresh::append_worktree_dirty_request(*repo, effects);
}

void worktree_dirty_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, foundation::Result<std::vector<WorktreeDirtySummary>> result)
{
    effects.clear();
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    if (result)
        repo->set_worktree_dirty(Loadable<std::vector<WorktreeDirtySummary>>::ready(std::move(*result)));
    else if (!repo->worktree_dirty.is_ready())
        repo->set_worktree_dirty(result.error().is_cancelled() ? Loadable<std::vector<WorktreeDirtySummary>>::not_loaded()
                                                               : Loadable<std::vector<WorktreeDirtySummary>>::failed(result.error().display_text()));

    // A worktree that the scan no longer lists cannot stay selected.
    auto const* scanned = repo->worktree_dirty.value();
    auto const& selected = repo->history.worktree_selection;
    if (selected && scanned && *scanned
        && std::ranges::none_of(**scanned, [&](WorktreeDirtySummary const& summary) { return same_path(summary.path, *selected); }))
        repo->set_worktree_selection(std::nullopt);

    EffectList inline_loads;
    follow_scan(repos, *repo, inline_loads);

    // A scan asked for meanwhile runs with the selection of now.
    if (repo->loads.finish(load_bits::worktree_dirty))
        effects.push_back(refresh::worktree_dirty_effect(*repo));
    for (auto& effect : inline_loads)
        effects.push_back(std::move(effect));
}

}
