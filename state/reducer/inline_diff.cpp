#include "state/reducer/inline_diff.h"

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::inline_diff {

namespace {

InlineSubmoduleDiffEntry live_entry(foundation::SubmoduleInnerChange const& change, foundation::DiffArea area, InlineSubmoduleDiffSection section)
{
    return InlineSubmoduleDiffEntry { change.path, change.kind, DiffTarget { DiffTarget::WorkingTree { change.path, area } }, std::move(section) };
}

/// Takes one result into its slot when it answers the current selection.
template<typename T>
void take_result(OpenRepos& repos, RepoId repo_id, uint64_t inline_rev, DiffTarget const& target, foundation::Result<T> result,
    Loadable<T> InlineSubmoduleDiffState::*slot, uint64_t InlineSubmoduleDiffState::*revision)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto& open = repo->diff.inline_diff;
    if (!open || open->inline_rev != inline_rev || open->target != target)
        return;
    ++((*open).*revision);
    if (result) {
        (*open).*slot = Loadable<T>::ready(std::move(*result));
    } else {
        std::string text = result.error().display_text();
        (*open).*slot = Loadable<T>::failed(text);
        push_diagnostic(*repo, std::move(text));
    }
    ++repo->diff.rev;
}

template<typename T>
foundation::Result<std::optional<Shared<T>>> shared_optional(foundation::Result<std::optional<T>> result)
{
    if (!result)
        return std::unexpected(std::move(result.error()));
    if (!*result)
        return std::optional<Shared<T>> {};
    return std::optional<Shared<T>>(make_shared_value(std::move(**result)));
}

}

util::SelectedDiffLoadPlan inline_load_plan(DiffTarget const& target)
{
    if (!target.path())
        return util::SelectedDiffLoadPlan { .load_patch_diff = true };
    auto [image, svg] = util::diff_target_preview_flags(target);
    return util::SelectedDiffLoadPlan { .load_patch_diff = true, .load_file_text = !image || svg, .load_file_image = image };
}

void apply_load_plan(InlineSubmoduleDiffState& inline_diff, util::SelectedDiffLoadPlan const& plan)
{
    inline_diff.patch_diff_rev = 0;
    inline_diff.file_rev = 0;
    inline_diff.patch_diff = plan.load_patch_diff ? Loadable<Shared<Diff>>::loading() : Loadable<Shared<Diff>>::not_loaded();
    using Text = Loadable<std::optional<Shared<FileDiffText>>>;
    inline_diff.file_text = plan.load_file_text ? Text::loading() : Text::not_loaded();
    using Image = Loadable<std::optional<Shared<FileDiffImage>>>;
    inline_diff.file_image = plan.load_file_image ? Image::loading() : Image::not_loaded();
}

void push_load_effects(RepoId repo_id, uint64_t inline_rev, util::SelectedDiffLoadPlan const& plan, EffectList& effects)
{
    if (plan.load_patch_diff)
        effects.push_back(Effect(effect::LoadInlineSubmoduleSelectedDiff { repo_id, inline_rev }));
    if (plan.load_file_text)
        effects.push_back(Effect(effect::LoadInlineSubmoduleSelectedDiffFile { repo_id, inline_rev }));
    if (plan.load_file_image)
        effects.push_back(Effect(effect::LoadInlineSubmoduleSelectedDiffFileImage { repo_id, inline_rev }));
}

std::vector<InlineSubmoduleDiffEntry> entries_from_summary(SubmoduleDiffSummary const& summary)
{
    std::vector<InlineSubmoduleDiffEntry> entries;
    for (auto const& range : summary.ranges) {
        if (!range.from || !range.to)
            continue;
        for (auto const& change : range.changes) {
            entries.push_back(InlineSubmoduleDiffEntry { change.path, change.kind, DiffTarget { DiffTarget::CommitRange { *range.from, range.to, change.path } },
                InlineSubmoduleDiffSection { inline_submodule_diff_section::Range { range.kind } } });
        }
    }
    for (auto const& change : summary.live_staged)
        entries.push_back(live_entry(change, foundation::DiffArea::Staged, InlineSubmoduleDiffSection { inline_submodule_diff_section::LiveStaged {} }));
    for (auto const& change : summary.live_unstaged)
        entries.push_back(live_entry(change, foundation::DiffArea::Unstaged, InlineSubmoduleDiffSection { inline_submodule_diff_section::LiveUnstaged {} }));
    return entries;
}

void open(EffectList& effects, OpenRepos& repos, RepoId repo_id, ForeignDiffOrigin origin, Path submodule_repo_path, Path parent_submodule_path,
    std::vector<InlineSubmoduleDiffEntry> entries, uint64_t selected_ix)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || selected_ix >= entries.size())
        return;
    DiffTarget target = entries[selected_ix].target;
    util::SelectedDiffLoadPlan plan = inline_load_plan(target);
    uint64_t inline_rev = ++repo->diff.inline_rev;
    InlineSubmoduleDiffState opened;
    opened.submodule_repo_path = std::move(submodule_repo_path);
    opened.parent_submodule_path = std::move(parent_submodule_path);
    opened.entries = std::move(entries);
    opened.origin = std::move(origin);
    opened.target = std::move(target);
    opened.selected_ix = selected_ix;
    opened.inline_rev = inline_rev;
    apply_load_plan(opened, plan);
    repo->diff.inline_diff = std::move(opened);
    ++repo->diff.rev;
    push_load_effects(repo_id, inline_rev, plan, effects);
}

void select(EffectList& effects, OpenRepos& repos, RepoId repo_id, uint64_t selected_ix)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->diff.inline_diff)
        return;
    auto& open = *repo->diff.inline_diff;
    if (selected_ix >= open.entries.size())
        return;
    DiffTarget const& target = open.entries[selected_ix].target;
    if (selected_ix == open.selected_ix && target == open.target)
        return;
    uint64_t inline_rev = ++repo->diff.inline_rev;
    open.selected_ix = selected_ix;
    open.target = target;
    open.inline_rev = inline_rev;
    util::SelectedDiffLoadPlan plan = inline_load_plan(open.target);
    apply_load_plan(open, plan);
    ++repo->diff.rev;
    push_load_effects(repo_id, inline_rev, plan, effects);
}

void close(EffectList&, OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->diff.inline_diff)
        return;
    repo->diff.inline_diff.reset();
    ++repo->diff.rev;
}

void diff_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, uint64_t inline_rev, DiffTarget target, foundation::Result<Diff> result)
{
    foundation::Result<Shared<Diff>> shared = result ? foundation::Result<Shared<Diff>>(make_shared_value(std::move(*result)))
                                                     : std::unexpected(std::move(result.error()));
    take_result(repos, repo_id, inline_rev, target, std::move(shared), &InlineSubmoduleDiffState::patch_diff, &InlineSubmoduleDiffState::patch_diff_rev);
}

void diff_file_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, uint64_t inline_rev, DiffTarget target,
    foundation::Result<std::optional<FileDiffText>> result)
{
    take_result(repos, repo_id, inline_rev, target, shared_optional(std::move(result)), &InlineSubmoduleDiffState::file_text,
        &InlineSubmoduleDiffState::file_rev);
}

void diff_file_image_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, uint64_t inline_rev, DiffTarget target,
    foundation::Result<std::optional<FileDiffImage>> result)
{
    take_result(repos, repo_id, inline_rev, target, shared_optional(std::move(result)), &InlineSubmoduleDiffState::file_image,
        &InlineSubmoduleDiffState::file_rev);
}

}
