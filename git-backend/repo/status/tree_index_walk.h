#pragma once

// HEAD's tree against the index, entry by entry, in one ordered pass over
// both. Folders whose cached tree id equals HEAD's are skipped whole, so a
// clean index costs one comparison however large the tree is.

#include "foundation/error/error.h"
#include "git-backend/repo/status/cache_tree.h"
#include "git-backend/repo/status/lane_types.h"

#include <git2.h>

#include <string>
#include <vector>

namespace git_backend::repo::status {

/// One path that differs between the tree and the index, before renames are paired.
struct TreeIndexChange {
    std::string path;
    Kind kind; // Added, Deleted or Modified
};

/// The changes from `tree` (null: the empty tree) to the index's merged
/// entries; conflicted paths and intent-to-add entries are left out.
/// `cached` (may be null) names folders known to be unchanged. The index
/// must be sorted case-sensitively.
foundation::Result<std::vector<TreeIndexChange>> compare_tree_to_index(
    git_repository* repo, git_tree const* tree, git_index* index, CacheTreeNode const* cached);

}
