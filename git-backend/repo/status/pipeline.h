#pragma once

// The working-tree status: the staged lane (cached per HEAD and index stamp)
// and the unstaged lane, merged with unmerged paths and submodule pointers.

#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"
#include "git-backend/repo/handle.h"
#include "git-backend/repo/stamp.h"
#include "git-backend/repo/status/gitlinks.h"
#include "git-backend/repo/status/lane_types.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <tuple>

namespace git_backend::repo::status {

struct StagedCacheEntry {
    stamp::RepoFileStamp stamp;
    Lane staged;
    std::optional<git_oid> head;
};

/// The caches of the status pipeline, each behind its own lock.
struct StatusCaches {
    std::mutex staged_mutex;
    std::optional<StagedCacheEntry> staged;
    gitlinks::Cache gitlinks;
    /// Counts staged-lane computations; read by tests of the cache.
    std::atomic<uint64_t> staged_computations { 0 };
    /// The index stamp, hash count and modified count of the last index refresh
    /// that found nothing to update: the same again means no retry.
    std::mutex refresh_mutex;
    std::optional<std::tuple<stamp::RepoFileStamp, size_t, size_t>> fruitless_refresh;
};

/// A copy of the cached staged lane for this HEAD and index stamp.
std::optional<Lane> cached_staged(StatusCaches& caches, std::optional<git_oid> const& head, stamp::RepoFileStamp const& stamp);
/// Makes (head, stamp, lane) the cache's only entry.
void store_staged(StatusCaches& caches, std::optional<git_oid> const& head, stamp::RepoFileStamp stamp, Lane lane);

/// Merges unmerged paths into the lanes, sorts and de-duplicates them.
foundation::Result<Lanes> finish(std::filesystem::path const& workdir, git_repository* repo, bool saw_conflict, Lane staged,
    Lane unstaged);

struct StatusContext {
    SharedRepo const& shared;
    std::filesystem::path const& workdir;
    StatusCaches& caches;
};

foundation::Result<Lanes> status_cancellable_impl(StatusContext const& context, foundation::CancellationToken const& token);
foundation::Result<Lane> staged_status_cancellable_impl(StatusContext const& context, foundation::CancellationToken const& token);
foundation::Result<Lane> worktree_status_cancellable_impl(StatusContext const& context, foundation::CancellationToken const& token);

/// Whether the index holds an unmerged entry; false when it cannot be read.
bool index_has_conflicts(SharedRepo const& shared);

/// The path of the index file libgit2 reads.
std::filesystem::path index_path(git_repository* repo);

}
