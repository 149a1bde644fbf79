#pragma once

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/status/lane_types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace git_backend::repo::status {

/// The tree a commit made now is compared against: HEAD's, or the empty tree.
foundation::Result<libgit::Tree> tree_of(git_repository* repo, std::optional<git_oid> const& head);

/// Path and kind of one tree-to-index change.
using ChangeReceiver = std::function<void(std::string path, Kind kind)>;

/// Runs the tree-to-index comparison with the configured rename tracking.
foundation::Result<void> tree_index(git_repository* repo, std::optional<git_oid> const& head, ChangeReceiver const& receive);

/// HEAD's tree against the index, renames found: what a commit made now would change.
foundation::Result<Lane> staged_lane(git_repository* repo, std::optional<git_oid> const& head);

/// The paths of index entries added with intent-to-add (git add -N).
std::vector<std::string> intent_to_add_paths(git_index* index);

/// Reads the repository's index, refreshed from disk (empty when there is none).
foundation::Result<libgit::Index> read_index(git_repository* repo);

}
