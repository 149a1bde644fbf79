#pragma once

// Brings the index's stat data up to date for tracked files whose content is
// unchanged, so later statuses stop re-hashing them (git refreshes the same way).

#include "git-backend/repo/libgit.h"
#include "git-backend/repo/stamp.h"
#include "git-backend/repo/status/tracked_scan.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace git_backend::repo::status::index_refresh {

enum class Outcome {
    Written,
    NothingToUpdate,
    Skipped, // the index was locked, changed meanwhile, or could not be read or written
};

/// Rewrites the index with fresh stat data of tracked files whose content is
/// unchanged: the `known_clean` files when given (they keep the stat data
/// they were hashed with), else every file whose stat data differ, hashed here.
///
/// Works on a private copy and installs it under `index.lock` only while the
/// index still is the one copied; a held lock or any failure skips the refresh.
/// `written`, when given, receives the stamp of the index as this refresh
/// wrote it (left alone when another write may have come between).
Outcome refresh(git_repository* repo, std::filesystem::path const& index_file,
    std::optional<std::vector<tracked::Refreshable>> const& known_clean = std::nullopt, stamp::RepoFileStamp* written = nullptr);

}
