#pragma once

// The conflict resolver's target and its reloads. The resolver works on one
// conflicted file per repository; whoever finds that file must be loaded
// again (activation, outside changes, diff selection, finished commands)
// goes through these, so that a reload of the same file carries the user's
// decisions into the new session while another file starts afresh.

#include "state/model/repo.h"
#include "state/msg/effect.h"

#include <filesystem>

namespace state::reducer::util {

/// Prepares a reload in `mode`: the file becomes loading, the session is carried
/// (same target) or dropped (another target), and resolved regions are shown again.
void reset_conflict_target_reload_state(RepoState& repo, ConflictFileLoadMode mode, bool same_target);

/// Makes `path` the target (keeping it when it already is) and asks for it in `mode`.
Effect start_conflict_target_reload_with_mode(RepoState& repo, std::filesystem::path const& path, ConflictFileLoadMode mode);

/// Asks for the current target again in the mode last requested.
Effect start_current_conflict_target_reload(RepoState& repo);

/// Whether the resolver of the repository has `path` open: as its target, or as its session's file.
bool editor_has_open(RepoState const& repo, std::filesystem::path const& path);

}
