// What the diff pane shows: the selected target in one of its display modes,
// the file viewer's back and forward history, and the claim that lets a load
// result in only while the pane still wants it.

#include "state/reducer/conflict_reload.h"
#include "state/reducer/diff_pane.h"
#include "state/reducer/diff_plan.h"
#include "state/reducer/steps.h"

namespace state::reducer::diff_pane {

namespace {

/// The file viewer's entry for a target: unstaged work-tree files and commit files only.
std::optional<ViewHistoryEntry> view_entry_for(DiffTarget const& target)
{
    if (auto const* working = std::get_if<DiffTarget::WorkingTree>(&target.value)) {
        if (working->area != foundation::DiffArea::Unstaged)
            return std::nullopt;
        return ViewHistoryEntry { FileSource { foundation::file_source::WorkingDirectory {} }, working->path };
    }
    if (auto const* commit = std::get_if<DiffTarget::Commit>(&target.value); commit && commit->path)
        return ViewHistoryEntry { FileSource { foundation::file_source::Commit { commit->commit_id } }, *commit->path };
    return std::nullopt;
}

/// The target a viewer entry shows; none for a file read from a branch.
std::optional<DiffTarget> target_for(ViewHistoryEntry const& entry)
{
    if (std::holds_alternative<foundation::file_source::WorkingDirectory>(entry.source.value))
        return unstaged_target(entry.path);
    if (auto const* commit = std::get_if<foundation::file_source::Commit>(&entry.source.value))
        return DiffTarget { DiffTarget::Commit { commit->commit_id, entry.path } };
    return std::nullopt;
}

}

DiffTarget unstaged_target(Path path)
{
    return DiffTarget { DiffTarget::WorkingTree { std::move(path), foundation::DiffArea::Unstaged } };
}

void leave_modes_and_blank(RepoState& repo, std::optional<DiffTarget> target)
{
    repo.diff.inline_diff.reset();
    repo.diff.content_mode = false;
    repo.diff.editor_mode = false;
    repo.diff.edit_return.reset();
    util::blank_diff_panes_for(repo, std::move(target));
}

void show_target(OpenRepos& repos, RepoId repo_id, DiffTarget target, DiffDisplayMode mode, EffectList& effects)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto& diff = repo->diff;
    diff.inline_diff.reset();
    diff.content_mode = mode != DiffDisplayMode::Diff;
    diff.editor_mode = mode == DiffDisplayMode::Editor;
    if (mode != DiffDisplayMode::Editor)
        diff.edit_return.reset();
    if (mode == DiffDisplayMode::Diff) {
        util::ConflictTargetAnswer answer = util::selected_conflict_target(*repo, target);
        if (answer.kind != util::ConflictTargetAnswer::Kind::None) {
            util::blank_diff_panes_for(*repo, target);
            if (answer.kind == util::ConflictTargetAnswer::Kind::ConflictedPath)
                effects.push_back(util::start_conflict_target_reload_with_mode(*repo, answer.path, repo->conflict.load_mode));
            else
                effects.push_back(util::start_current_conflict_target_reload(*repo));
            return;
        }
    }
    if (diff.target != target) {
        ++diff.target_rev;
        diff.target_unsettled = false;
    }
    util::SelectedDiffLoadPlan plan = util::selected_diff_load_plan(*repo, target);
    diff.target = std::move(target);
    util::apply_selected_diff_load_plan_state_with_reload_mode(*repo, plan, util::DiffReload::No);
    ++diff.rev;
    // The job reads the target and its revision from the model when it is scheduled, right after this reduction.
    effects.push_back(Effect(effect::LoadSelectedDiff {
        repo_id, plan.load_patch_diff, plan.load_file_text, plan.preview_text_side, plan.load_submodule_summary, plan.load_file_image }));
}

void seek_view_history(OpenRepos& repos, RepoId repo_id, DiffTarget const& target)
{
    RepoState* repo = find_repo(repos, repo_id);
    std::optional<ViewHistoryEntry> entry = view_entry_for(target);
    if (!repo || !entry)
        return;
    auto& history = repo->view_history;
    for (size_t i = 0; i < history.entries.size(); ++i) {
        if (history.entries[i] == *entry) {
            history.index = i;
            return;
        }
    }
    history.record(std::move(*entry));
}

RepoState* claim(OpenRepos& repos, RepoId repo_id, DiffTarget const& target, ResultKind kind, std::optional<DiffPreviewTextSide> side)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || repo->diff.target != target)
        return nullptr;
    if (kind == ResultKind::PatchDiff)
        repo->diff.reloading = false;
    bool resolver_may_own = kind == ResultKind::PatchDiff || kind == ResultKind::FileText || kind == ResultKind::FileImage;
    if (resolver_may_own && util::selected_conflict_target(*repo, target).kind != util::ConflictTargetAnswer::Kind::None)
        return nullptr;
    util::SelectedDiffLoadPlan plan = util::selected_diff_load_plan(*repo, target);
    bool wanted = false;
    switch (kind) {
    case ResultKind::PatchDiff:
        wanted = plan.load_patch_diff;
        break;
    case ResultKind::FileText:
        wanted = plan.load_file_text;
        break;
    case ResultKind::FileImage:
        wanted = plan.load_file_image;
        break;
    case ResultKind::PreviewText:
        wanted = plan.preview_text_side && plan.preview_text_side == side;
        break;
    case ResultKind::SubmoduleSummary:
        wanted = plan.load_submodule_summary;
        break;
    }
    return wanted ? repo : nullptr;
}

void select_diff(EffectList& effects, OpenRepos& repos, RepoId repo_id, DiffTarget target)
{
    show_target(repos, repo_id, std::move(target), DiffDisplayMode::Diff, effects);
}

void select_conflict_diff(EffectList& effects, OpenRepos& repos, RepoId repo_id, Path path)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    leave_modes_and_blank(*repo, unstaged_target(path));
    effects.push_back(util::start_conflict_target_reload_with_mode(*repo, path, ConflictFileLoadMode::CurrentOnly));
}

void clear_diff_selection(EffectList&, OpenRepos& repos, RepoId repo_id)
{
    if (RepoState* repo = find_repo(repos, repo_id))
        leave_modes_and_blank(*repo, std::nullopt);
}

}

namespace state::reducer::nav {

void viewer(EffectList& effects, OpenRepos& repos, RepoId repo_id, NavDirection direction)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->view_history.step(direction == NavDirection::Forward ? 1 : -1))
        return;
    ViewHistoryEntry const* entry = repo->view_history.current();
    std::optional<DiffTarget> target = entry ? diff_pane::target_for(*entry) : std::nullopt;
    if (target)
        diff_pane::show_target(repos, repo_id, std::move(*target), diff_pane::DiffDisplayMode::Content, effects);
}

}
