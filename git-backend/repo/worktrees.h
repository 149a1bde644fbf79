#pragma once

#include "foundation/domain/status.h"

#include <string_view>
#include <vector>

namespace git_backend::repo::worktrees {

/// The records of `git worktree list --porcelain -z`, paths canonicalised.
std::vector<foundation::Worktree> parse_worktree_list(std::string_view output);

}
