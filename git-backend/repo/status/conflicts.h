#pragma once

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/status/lane_types.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace git_backend::repo::status::conflicts {

/// The conflict kind of a set of stages (bit 0: base, 1: ours, 2: theirs); none for an empty set.
std::optional<Conflict> from_stages(unsigned mask);

/// Every unmerged path of the index with its conflict kind, sorted by path.
foundation::Result<std::vector<std::pair<std::string, Conflict>>> unmerged(git_repository* repo);

/// Whether a both-added or both-modified file on disk is text without a conflict-marker block.
bool resolved_in_worktree(std::filesystem::path const& workdir, std::string const& path, Conflict kind);

}
