#pragma once

// The index stages of an unmerged path (1 base, 2 ours, 3 theirs) and their
// contents, read through the library.

#include "foundation/domain/status.h"
#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <optional>
#include <string>
#include <string_view>

namespace git_backend::repo::conflict_stages {

/// The object id of a path's entry at a stage; nothing when the index has none.
foundation::Result<std::optional<git_oid>> index_stage_object_id(git_repository* repo, std::string_view path, int stage);

/// The blob bytes of a stage; nothing exactly when no id is given.
foundation::Result<std::optional<std::string>> stage_contents(git_repository* repo, std::string_view path, int stage,
    std::optional<git_oid> const& id);

/// The contents of all three stages and the conflict kind they make.
struct ConflictStageData {
    std::optional<std::string> base;
    std::optional<std::string> ours;
    std::optional<std::string> theirs;
    std::optional<foundation::FileConflictKind> kind;
};

/// Reads the three stages of a path.
foundation::Result<ConflictStageData> index_conflict_stage_data(git_repository* repo, std::string_view path);

}
