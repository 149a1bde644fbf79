#pragma once

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <optional>

namespace git_backend::repo::history {

/// HEAD's commit id; nothing while HEAD's branch is unborn.
foundation::Result<std::optional<git_oid>> head_id_or_none(git_repository* repo);

}
