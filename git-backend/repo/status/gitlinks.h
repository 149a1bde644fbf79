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

/// Adds the submodule pointer changes of `git status --porcelain=v2 -z` output to the lanes.
void add_porcelain_records(std::string_view output, Lane& staged, Lane& unstaged);

/// Asks git for the changed submodule entries and adds them to both lanes;
/// git's own failures add nothing.
foundation::Result<void> supplement(std::filesystem::path const& workdir, Lane& staged, Lane& unstaged);

}
