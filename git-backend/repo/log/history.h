#pragma once

// History page requests: the key of a request, the page cache, the tips of
// the all-branches view and the shallow boundary.

#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"
#include "git-backend/repo/handle.h"
#include "git-backend/repo/log/pages.h"
#include "git-backend/repo/log/refs_stamp.h"

#include <list>
#include <mutex>
#include <variant>

namespace git_backend::repo::log {

/// Where a history starts: HEAD's commit (none while unborn) or a list of tips.
using LogPageStart = std::variant<std::optional<git_oid>, TipList>;

struct LogPageCacheKey {
    HistoryMode mode;
    LogPageStart start;
    ShallowSet shallow;
    uint64_t limit;
    std::optional<foundation::CommitId> last_seen;
    std::optional<foundation::CommitId> resume_from;
    std::optional<std::string> author;
    bool operator==(LogPageCacheKey const& other) const;
};

/// Every cache of the history: pages, saved walks and the last all-branches tips.
struct LogCaches {
    std::mutex pages_mutex;
    std::list<std::pair<LogPageCacheKey, Page>> pages; // oldest first
    std::mutex tips_mutex;
    TipList all_branches_tips;
    /// The references the tips were gathered from; equal again means the same tips.
    std::optional<RefsStamp> all_branches_refs;
    LogPagedWalkCache walks;
};

struct HistoryRequest {
    HistoryMode mode = HistoryMode::FullReachable;
    std::optional<std::string> author;
    size_t limit = 0;
    std::optional<Cursor> cursor;
    foundation::CancellationToken const* cancel = nullptr;
    ChunkEmitter* emitter = nullptr;
};

/// Trims the filter and folds ASCII letters to lower case; none when blank.
std::optional<std::string> normalise_author(std::optional<std::string> const& filter);

/// The repository's shallow commits, sorted; empty for a complete repository.
foundation::Result<ShallowSet> shallow_snapshot(git_repository* repo);

/// One page of history from HEAD (or from every branch in `AllBranches` mode).
foundation::Result<Page> history_page(SharedRepo const& shared, LogCaches& caches, HistoryRequest const& request);

/// One page of the history of every branch, HEAD and the newest stashes.
foundation::Result<Page> all_branches_page(SharedRepo const& shared, LogCaches& caches, HistoryRequest const& request);

/// A copy of the cached page for the key; the following page is kept fresh too.
std::optional<Page> cached_log_page(LogCaches& caches, LogPageCacheKey const& key);
/// Stores a walked page; Cancelled when the token is set by now (the page stays stored).
foundation::Result<Page> finish_log_page(LogCaches& caches, LogPageCacheKey key, Page page, foundation::CancellationToken const* cancel);

}
