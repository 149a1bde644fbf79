// Results of the selected diff's loads. Each is stored only while it belongs
// to what the pane shows: the same target is selected and the plan computed
// now still wants its kind. A patch or whole texts equal to what is shown
// change nothing, not even a revision.

#include "state/reducer/diff_pane.h"
#include "state/reducer/inline_diff.h"
#include "state/reducer/steps.h"

namespace state::reducer::diff_pane {

namespace {

/// Stores a failed load in its slot and reports it; true when `result` failed.
template<typename Slot, typename T>
bool took_error(RepoState& repo, foundation::Result<T> const& result, Slot& slot, uint64_t& revision)
{
    if (result)
        return false;
    std::string text = result.error().display_text();
    push_diagnostic(repo, text);
    ++revision;
    slot = Slot::failed(std::move(text));
    ++repo.diff.rev;
    return true;
}

/// New patch or texts make a shown blame stale; its lines stay shown until it reloads.
void drop_blame(RepoState& repo)
{
    auto& history = repo.history;
    if (history.blame.is_not_loaded())
        return;
    if (auto const* lines = history.blame.value(); lines && !history.blame_while_loading)
        history.blame_while_loading = *lines;
    history.blame = {};
}

bool same_lines(Diff const& a, Diff const& b)
{
    return a.target == b.target && a.lines == b.lines;
}

}

void diff_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, DiffTarget target, foundation::Result<Diff> result)
{
    RepoState* repo = claim(repos, repo_id, target, ResultKind::PatchDiff);
    if (!repo)
        return;
    auto& diff = repo->diff;
    if (took_error(*repo, result, diff.patch_diff, diff.patch_diff_rev))
        return;
    if (auto const* shown = diff.patch_diff.value(); shown && *shown && same_lines(**shown, *result))
        return;
    ++diff.patch_diff_rev;
    diff.patch_diff = Loadable<Shared<Diff>>::ready(make_shared_value(std::move(*result)));
    ++diff.rev;
    drop_blame(*repo);
}

void diff_file_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, DiffTarget target, foundation::Result<std::optional<FileDiffText>> result)
{
    RepoState* repo = claim(repos, repo_id, target, ResultKind::FileText);
    if (!repo)
        return;
    auto& diff = repo->diff;
    if (took_error(*repo, result, diff.file_text, diff.file_rev))
        return;
    if (auto const* shown = diff.file_text.value()) {
        bool both_absent = !*shown && !*result;
        bool equal = *shown && *result && **shown && ***shown == **result;
        if (both_absent || equal)
            return;
    }
    ++diff.file_rev;
    std::optional<Shared<FileDiffText>> value;
    if (*result)
        value = make_shared_value(std::move(**result));
    diff.file_text = Loadable<std::optional<Shared<FileDiffText>>>::ready(std::move(value));
    ++diff.rev;
    drop_blame(*repo);
}

void diff_preview_text_file_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, DiffTarget target, DiffPreviewTextSide side,
    foundation::Result<std::optional<Path>> result)
{
    RepoState* repo = claim(repos, repo_id, target, ResultKind::PreviewText, side);
    if (!repo)
        return;
    auto& diff = repo->diff;
    if (took_error(*repo, result, diff.preview_text, diff.preview_text_rev))
        return;
    std::optional<Shared<foundation::DiffPreviewTextFile>> value;
    if (*result)
        value = make_shared_value(foundation::DiffPreviewTextFile { std::move(**result), side });
    ++diff.preview_text_rev;
    diff.preview_text = Loadable<std::optional<Shared<foundation::DiffPreviewTextFile>>>::ready(std::move(value));
    ++diff.rev;
}

void diff_file_image_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, DiffTarget target, foundation::Result<std::optional<FileDiffImage>> result)
{
    RepoState* repo = claim(repos, repo_id, target, ResultKind::FileImage);
    if (!repo)
        return;
    auto& diff = repo->diff;
    if (took_error(*repo, result, diff.file_image, diff.file_rev))
        return;
    std::optional<Shared<FileDiffImage>> value;
    if (*result) {
        // The viewer shows only the current picture.
        if (diff.content_mode)
            (*result)->old.reset();
        value = make_shared_value(std::move(**result));
    }
    ++diff.file_rev;
    diff.file_image = Loadable<std::optional<Shared<FileDiffImage>>>::ready(std::move(value));
    ++diff.rev;
}

void submodule_summary_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, DiffTarget target, foundation::Result<SubmoduleDiffSummary> result)
{
    RepoState* repo = claim(repos, repo_id, target, ResultKind::SubmoduleSummary);
    if (!repo)
        return;
    auto& diff = repo->diff;
    if (took_error(*repo, result, diff.submodule_summary, diff.submodule_summary_rev))
        return;
    if (diff.inline_diff) {
        auto& open = *diff.inline_diff;
        std::vector<InlineSubmoduleDiffEntry> entries = inline_diff::entries_from_summary(*result);
        auto found = std::find_if(entries.begin(), entries.end(), [&](InlineSubmoduleDiffEntry const& entry) { return entry.target == open.target; });
        if (found == entries.end()) {
            diff.inline_diff.reset();
        } else {
            uint64_t inline_rev = ++diff.inline_rev;
            util::SelectedDiffLoadPlan plan = inline_diff::inline_load_plan(found->target);
            open.selected_ix = static_cast<uint64_t>(found - entries.begin());
            open.target = found->target;
            open.entries = std::move(entries);
            open.inline_rev = inline_rev;
            inline_diff::apply_load_plan(open, plan);
            inline_diff::push_load_effects(repo_id, inline_rev, plan, effects);
        }
    }
    diff.submodule_summary = Loadable<Shared<SubmoduleDiffSummary>>::ready(make_shared_value(std::move(*result)));
    ++diff.submodule_summary_rev;
    ++diff.rev;
}

}
