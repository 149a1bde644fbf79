#pragma once

// The inline diff of a submodule's (or a linked worktree's) files inside the
// parent's diff pane. Each selection takes a new number from the pane's
// `inline_rev`; answers carry it, so answers to an earlier selection are
// dropped even when they name the same target.

#include "state/reducer/diff_plan.h"

namespace state::reducer::inline_diff {

/// The loads an inline entry needs: the patch always, the texts unless it is a raster picture, a picture's bytes.
util::SelectedDiffLoadPlan inline_load_plan(DiffTarget const& target);

/// Resets the inline diff's slots and revisions for a new selection with `plan`.
void apply_load_plan(InlineSubmoduleDiffState& inline_diff, util::SelectedDiffLoadPlan const& plan);

/// Appends the inline loads `plan` wants, each carrying `inline_rev`.
void push_load_effects(RepoId repo_id, uint64_t inline_rev, util::SelectedDiffLoadPlan const& plan, EffectList& effects);

/// The entries of a submodule's changes: each complete range's files, then the live staged and unstaged ones.
std::vector<InlineSubmoduleDiffEntry> entries_from_summary(SubmoduleDiffSummary const& summary);

}
