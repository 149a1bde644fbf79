#pragma once

// What the diff pane needs for a selected target, and the pane's slots kept
// in step with it. A target needs up to five loads: the parsed patch, the
// whole old and new texts, one side written to a preview file, a picture's
// bytes, or a submodule's summary. The plan is recomputed whenever a target
// is shown and whenever one of its results arrives, so a result whose load
// the current plan no longer wants falls away. Recognising a submodule reads
// the file system (and HEAD's tree for a deleted path) on the worker thread.

#include "state/model/repo.h"
#include "state/msg/effect.h"

#include <filesystem>
#include <optional>

namespace state::reducer::util {

/// The loads a diff target needs; named like the fields of `Effect::LoadSelectedDiff`.
struct SelectedDiffLoadPlan {
    bool load_patch_diff = false;
    bool load_file_text = false;
    std::optional<DiffPreviewTextSide> preview_text_side;
    bool load_submodule_summary = false;
    bool load_file_image = false;

    bool operator==(SelectedDiffLoadPlan const&) const = default;
};

struct DiffPreviewFlags {
    bool image = false;
    bool svg = false;
};

/// Whether the target's file is a picture (and an SVG one), by the extension of its path.
DiffPreviewFlags diff_target_preview_flags(DiffTarget const& target);

/// The loads `target` needs in the repository as it is now.
SelectedDiffLoadPlan selected_diff_load_plan(RepoState const& repo, DiffTarget const& target);

enum class DiffReload : uint8_t { No, Yes };

/// Puts the five slots in step with `plan`: unwanted ones not loaded, wanted ones loading
/// (a ready one is kept in reload mode). Raises no revision; the caller raises `diff.rev`.
void apply_selected_diff_load_plan_state_with_reload_mode(RepoState& repo, SelectedDiffLoadPlan const& plan, DiffReload reload);

/// One load effect for each load the plan of `target` wants, in a fixed order; the slots are not touched.
EffectList diff_reload_effects(RepoState const& repo, RepoId repo_id, DiffTarget target);

/// Shows `target` (or nothing) with every slot not loaded and no inline diff.
void blank_diff_panes_for(RepoState& repo, std::optional<DiffTarget> target);

/// Whether a selected target belongs to the conflict resolver instead of the diff pane.
struct ConflictTargetAnswer {
    enum class Kind : uint8_t {
        /// The diff pane shows the target.
        None,
        /// The resolver already holds this path.
        ResolverCurrent,
        /// The target's path is conflicted.
        ConflictedPath,
    };
    Kind kind = Kind::None;
    std::filesystem::path path;
};
ConflictTargetAnswer selected_conflict_target(RepoState const& repo, DiffTarget const& target);

}
