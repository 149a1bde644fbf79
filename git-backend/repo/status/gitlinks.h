#pragma once

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/stamp.h"
#include "git-backend/repo/status/lane_types.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace git_backend::repo::status::gitlinks {

/// The cached answer to whether the repository may hold submodule entries.
struct CacheEntry {
    stamp::RepoFileStamp gitmodules;
    stamp::RepoFileStamp index;
    bool may_have = false;
};

struct Cache {
    std::mutex mutex;
    std::optional<CacheEntry> entry;
};

/// True when ".gitmodules" exists or the index holds a gitlink entry.
bool may_have_gitlinks(Cache& cache, git_repository* repo, std::filesystem::path const& workdir,
    stamp::RepoFileStamp const& index_stamp);

/// Adds the work-tree changes of the submodules recorded in `index` to the
/// unstaged lane, as `git status` reports them: a missing folder is Deleted;
/// a checked-out submodule whose HEAD moved away from the recorded commit,
/// or whose own work tree has changes or untracked files, is Modified; a
/// submodule that is not checked out is left alone.
foundation::Result<void> add_worktree_changes(std::filesystem::path const& workdir, git_index* index, Lane& unstaged);

}
