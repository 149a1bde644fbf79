#include "state/reducer/diff_plan.h"

#include "git-backend/head_gitlink.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>

namespace state::reducer::util {

namespace {

namespace fs = std::filesystem;
using foundation::DiffArea;
using foundation::FileStatusKind;

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

/// The extension of the last component: after its last dot, none for a dot file.
std::optional<std::string> extension_of(fs::path const& path)
{
    std::string name = path.filename().string();
    if (name.empty() || name == "..")
        return std::nullopt;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    return name.substr(dot + 1);
}

/// The status list a working-tree target is read from.
std::vector<FileStatus> const* status_list_for(RepoState const& repo, DiffArea area)
{
    return repo.status_list(area == DiffArea::Unstaged);
}

/// The selected commit's file entry for a commit target, when its details are loaded.
CommitFileChange const* commit_entry(RepoState const& repo, DiffTarget::Commit const& target)
{
    if (!target.path)
        return nullptr;
    auto const* details = repo.history.commit_details.value();
    if (!details || !*details || (*details)->id != target.commit_id)
        return nullptr;
    for (auto const& change : (*details)->files) {
        if (same_path(change.path, *target.path))
            return &change;
    }
    return nullptr;
}

bool is_known_submodule(RepoState const& repo, fs::path const& path)
{
    auto const* list = repo.submodules.value();
    if (!list || !*list)
        return false;
    return std::any_of((*list)->begin(), (*list)->end(), [&](Submodule const& submodule) { return same_path(submodule.path, path); });
}

/// A deleted path was a submodule when HEAD's tree still records a gitlink there.
bool was_submodule_in_head(RepoState const& repo, fs::path const& path)
{
    fs::path relative = path;
    if (path.is_absolute()) {
        relative = path.lexically_relative(repo.path);
        if (relative.empty() || *relative.begin() == "..")
            return false;
    }
    return git_backend::head_tree_has_gitlink(repo.path, relative);
}

/// A checked-out submodule has a ".git" file or folder of its own.
bool has_own_git_entry(RepoState const& repo, fs::path const& path)
{
    std::error_code error;
    auto status = fs::status(repo.path / path / ".git", error);
    if (error)
        return false;
    return fs::is_regular_file(status) || fs::is_directory(status);
}

bool working_tree_target_is_submodule(RepoState const& repo, DiffTarget::WorkingTree const& target)
{
    FileStatus const* entry = repo.status_entry_for_path(target.area == DiffArea::Unstaged, target.path);
    if (!entry || entry->kind == FileStatusKind::Untracked)
        return false;
    if (is_known_submodule(repo, target.path))
        return true;
    if (entry->kind == FileStatusKind::Deleted)
        return was_submodule_in_head(repo, target.path);
    return has_own_git_entry(repo, target.path);
}

bool is_submodule_target(RepoState const& repo, DiffTarget const& target)
{
    if (auto const* working = std::get_if<DiffTarget::WorkingTree>(&target.value))
        return working_tree_target_is_submodule(repo, *working);
    if (auto const* commit = std::get_if<DiffTarget::Commit>(&target.value)) {
        CommitFileChange const* entry = commit_entry(repo, *commit);
        return entry && entry->is_submodule;
    }
    return false;
}

std::optional<DiffPreviewTextSide> side_of(FileStatusKind kind)
{
    switch (kind) {
    case FileStatusKind::Untracked:
    case FileStatusKind::Added:
        return DiffPreviewTextSide::New;
    case FileStatusKind::Deleted:
        return DiffPreviewTextSide::Old;
    case FileStatusKind::Modified:
    case FileStatusKind::Renamed:
    case FileStatusKind::Conflicted:
        return std::nullopt;
    }
    return std::nullopt;
}

bool added_or_removed_whole(FileStatusKind kind)
{
    return kind == FileStatusKind::Untracked || kind == FileStatusKind::Added || kind == FileStatusKind::Deleted;
}

template<typename Slot>
void plan_slot(Slot& slot, bool wanted, DiffReload reload)
{
    if (!wanted)
        slot = Slot::not_loaded();
    else if (reload == DiffReload::No || !slot.is_ready())
        slot = Slot::loading();
}

}

DiffPreviewFlags diff_target_preview_flags(DiffTarget const& target)
{
    std::optional<fs::path> path = target.path();
    if (!path)
        return {};
    std::optional<std::string> extension = extension_of(*path);
    if (!extension)
        return {};
    if (equals_ignoring_ascii_case(*extension, "svg"))
        return { true, true };
    static constexpr std::array<std::string_view, 9> pictures { "png", "jpg", "jpeg", "gif", "bmp", "ico", "tif", "tiff", "webp" };
    for (auto picture : pictures) {
        if (equals_ignoring_ascii_case(*extension, picture))
            return { true, false };
    }
    return {};
}

SelectedDiffLoadPlan selected_diff_load_plan(RepoState const& repo, DiffTarget const& target)
{
    if (is_submodule_target(repo, target))
        return SelectedDiffLoadPlan { .load_submodule_summary = true };

    bool has_path = target.path().has_value();
    auto [image, svg] = diff_target_preview_flags(target);
    bool text_preview = has_path && (!image || svg);
    bool whole = false;
    std::optional<DiffPreviewTextSide> side;
    if (repo.diff.content_mode) {
        whole = true;
        if (std::holds_alternative<DiffTarget::Commit>(target.value) && text_preview)
            side = DiffPreviewTextSide::New;
    } else if (auto const* working = std::get_if<DiffTarget::WorkingTree>(&target.value)) {
        auto const* list = status_list_for(repo, working->area);
        if (list) {
            whole = std::any_of(list->begin(), list->end(),
                [&](FileStatus const& entry) { return same_path(entry.path, working->path) && added_or_removed_whole(entry.kind); });
        }
        if (text_preview) {
            if (FileStatus const* entry = repo.status_entry_for_path(working->area == DiffArea::Unstaged, working->path))
                side = side_of(entry->kind);
        }
    } else if (auto const* commit = std::get_if<DiffTarget::Commit>(&target.value)) {
        CommitFileChange const* entry = commit_entry(repo, *commit);
        if (entry && !entry->is_submodule) {
            whole = entry->kind == FileStatusKind::Added || entry->kind == FileStatusKind::Deleted;
            if (text_preview)
                side = side_of(entry->kind);
        }
    }
    return SelectedDiffLoadPlan {
        .load_patch_diff = !whole,
        .load_file_text = has_path && (svg || (!image && !whole)),
        .preview_text_side = side,
        .load_submodule_summary = false,
        .load_file_image = has_path && image,
    };
}

void apply_selected_diff_load_plan_state_with_reload_mode(RepoState& repo, SelectedDiffLoadPlan const& plan, DiffReload reload)
{
    auto& diff = repo.diff;
    diff.reloading = reload == DiffReload::Yes;
    plan_slot(diff.patch_diff, plan.load_patch_diff, reload);
    plan_slot(diff.file_text, plan.load_file_text, reload);
    plan_slot(diff.preview_text, plan.preview_text_side.has_value(), reload);
    plan_slot(diff.submodule_summary, plan.load_submodule_summary, reload);
    plan_slot(diff.file_image, plan.load_file_image, reload);
}

EffectList diff_reload_effects(RepoState const& repo, RepoId repo_id, DiffTarget target)
{
    SelectedDiffLoadPlan plan = selected_diff_load_plan(repo, target);
    EffectList effects;
    if (plan.load_submodule_summary)
        effects.push_back(Effect(effect::LoadSubmoduleSummary { repo_id, target }));
    if (plan.load_patch_diff)
        effects.push_back(Effect(effect::LoadDiff { repo_id, target }));
    if (plan.load_file_image)
        effects.push_back(Effect(effect::LoadDiffFileImage { repo_id, target }));
    if (plan.preview_text_side)
        effects.push_back(Effect(effect::LoadDiffPreviewTextFile { repo_id, target, *plan.preview_text_side }));
    if (plan.load_file_text)
        effects.push_back(Effect(effect::LoadDiffFile { repo_id, std::move(target) }));
    return effects;
}

void blank_diff_panes_for(RepoState& repo, std::optional<DiffTarget> target)
{
    auto& diff = repo.diff;
    if (diff.target != target) {
        ++diff.target_rev;
        diff.target_unsettled = false;
    }
    diff.target = std::move(target);
    diff.patch_diff = {};
    diff.file_text = {};
    diff.preview_text = {};
    diff.submodule_summary = {};
    diff.file_image = {};
    diff.inline_diff.reset();
    ++diff.rev;
}

ConflictTargetAnswer selected_conflict_target(RepoState const& repo, DiffTarget const& target)
{
    auto const* working = std::get_if<DiffTarget::WorkingTree>(&target.value);
    if (!working || working->area != DiffArea::Unstaged)
        return {};
    if (repo.conflict.target && same_path(*repo.conflict.target, working->path))
        return { ConflictTargetAnswer::Kind::ResolverCurrent, working->path };
    if (!repo.has_conflicts)
        return {};
    auto const* list = repo.status_list(true);
    if (!list)
        return {};
    bool conflicted = std::any_of(list->begin(), list->end(),
        [&](FileStatus const& entry) { return same_path(entry.path, working->path) && entry.kind == FileStatusKind::Conflicted; });
    if (conflicted)
        return { ConflictTargetAnswer::Kind::ConflictedPath, working->path };
    return {};
}

}
