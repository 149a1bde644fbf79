#pragma once

// Creating a local branch through libgit2, with git's own failure texts.

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <string_view>

namespace git_backend::repo::branch_edits {

/// Whether the full reference name exists.
foundation::Result<bool> has_ref(git_repository* repo, std::string const& full_name);

/// The commit a branch target names.
foundation::Result<git_oid> branch_point(git_repository* repo, std::string_view target);

/// git branch's failure for a branch that exists already.
foundation::Error already_exists(std::string_view name);

/// A failure shaped like one of `git branch`.
foundation::Error git_branch_failure(std::string detail);

}
