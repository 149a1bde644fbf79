#pragma once

// The tracked half of the work-tree lane, without libgit2's comparison:
// every index entry's stat data is checked against the file on disk on
// several threads (as git's index preload does), and only files whose stat
// data differ, or that were written too close to the index to be trusted,
// are read and hashed. Whether attribute rules could convert a file's
// content is decided once per status, not once per file.

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/status/lane_types.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace git_backend::repo::status::tracked {

/// A tracked file whose content matched the index although its stat data did not.
struct Refreshable {
    std::string path;
    struct stat st;
};

struct Scan {
    Lane changes; // Modified, Deleted, Added (intent-to-add) and Conflicted entries
    bool saw_conflict = false;
    size_t hashed = 0;
    std::vector<Refreshable> refreshable;
};

/// Whether the index records the file's time to the nanosecond.
bool same_time(git_index_time const& stored, struct timespec const& disk);

/// Whether an entry was written in the same instant as the index or later:
/// its stat data cannot tell a later change of the same size apart.
bool racy(git_index_entry const& entry, struct timespec const& index_mtime);

/// Whether the scan can stand in for libgit2's comparison here: paths are
/// case-sensitive and not recomposed, symbolic links are links, and the
/// index lists every file (no sparse folders).
bool supported(git_repository* repo, git_index* index);

/// Compares the index with the work tree. `meanwhile` runs on the calling
/// thread while the stat workers run (the untracked walk); it reports
/// whether it met a `.gitattributes` file the index does not hold.
foundation::Result<Scan> scan(git_repository* repo, git_index* index, std::filesystem::path const& workdir,
    struct timespec index_mtime, std::function<foundation::Result<bool>()> const& meanwhile);

}
