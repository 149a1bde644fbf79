#pragma once

// Whether HEAD's tree records a submodule (a gitlink) at a path: how a
// deleted work-tree path is recognised as a removed submodule, whose folder
// no longer tells.

#include <filesystem>

namespace git_backend {

/// True when the work tree's repository has a HEAD commit whose tree holds a gitlink at `relative`;
/// every failure on the way (no repository, unborn HEAD, unreadable tree, no entry) answers false.
bool head_tree_has_gitlink(std::filesystem::path const& workdir, std::filesystem::path const& relative);

}
