#pragma once

// The untracked half of the work-tree lane: a walk of the work tree's
// folders beside the index's sorted paths. Folders the index knows are
// entered; a folder it does not know is asked about the ignore rules once,
// then entered for its files, unless it holds a repository of its own,
// which is listed as one entry. The files found are asked about the ignore
// rules together at the end.

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/status/lane_types.h"

#include <filesystem>

namespace git_backend::repo::status::untracked {

/// Appends every untracked file that no ignore rule names to `lane`;
/// returns whether one of them is a `.gitattributes` file.
foundation::Result<bool> collect(git_repository* repo, git_index* index, std::filesystem::path const& workdir, Lane& lane);

}
