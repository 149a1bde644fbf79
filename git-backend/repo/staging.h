#pragma once

// Whole files into and out of the index, and discarding work-tree changes.

#include "foundation/error/error.h"
#include "git-backend/repo/status/pipeline.h"

#include <filesystem>
#include <span>
#include <vector>

namespace git_backend::repo::staging {

using Paths = std::span<std::filesystem::path const>;

/// `git add -A` of the paths (of everything when there are none).
foundation::Result<void> stage(std::filesystem::path const& workdir, Paths paths);

/// Takes the paths out of the index, sparing unmerged ones; everything when there are none.
foundation::Result<void> unstage(status::StatusContext const& context, bool commit_graph_disabled, Paths paths);

/// The paths staged against HEAD (both sides of a rename), unmerged ones left out.
foundation::Result<std::vector<std::filesystem::path>> staged_index_paths(status::StatusContext const& context);

/// Restores the paths to their index state; a file only staged as new is removed.
foundation::Result<void> discard_worktree_changes(status::StatusContext const& context, Paths paths);

/// The paths of the index's submodule entries.
foundation::Result<std::vector<std::string>> submodule_paths(git_repository* repo);

}
