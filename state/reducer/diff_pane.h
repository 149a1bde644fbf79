#pragma once

// The operations the diff pane's handlers share: putting a target on screen
// in one of three display modes, keeping the file viewer's history in step,
// and deciding whether a load result still belongs to what the pane shows.

#include "state/reducer/handlers.h"

#include <optional>

namespace state::reducer::diff_pane {

/// How a target is shown: as a diff, as the file's content in the viewer, or in the in-pane editor.
enum class DiffDisplayMode : uint8_t { Diff = 0, Content = 1, Editor = 2 };

/// The kinds of result the diff pane takes in.
enum class ResultKind : uint8_t { PatchDiff, FileText, FileImage, PreviewText, SubmoduleSummary };

/// Shows `target` in `mode` and appends its loads (or, for a conflicted file shown as a diff, the resolver's load).
void show_target(OpenRepos&, RepoId, DiffTarget target, DiffDisplayMode mode, EffectList& effects);

/// Moves the file viewer's history to the entry of `target`, recording one when there is none.
void seek_view_history(OpenRepos&, RepoId, DiffTarget const& target);

/// The repository when a result of `kind` for `target` is still wanted by the pane; null to drop the result.
/// `side` names the preview side of a preview-text result.
RepoState* claim(OpenRepos&, RepoId, DiffTarget const& target, ResultKind kind, std::optional<DiffPreviewTextSide> side = std::nullopt);

/// Leaves content and editor mode and shows nothing (or `target` without loads).
void leave_modes_and_blank(RepoState& repo, std::optional<DiffTarget> target);

/// The working-tree target of `path` in the unstaged area.
DiffTarget unstaged_target(Path path);

}
