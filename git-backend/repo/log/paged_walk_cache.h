#pragma once

// Walks saved between pages under a resume token, so paging through a long
// history costs one walk rather than one walk per page.

#include "git-backend/repo/log/page_types.h"
#include "git-backend/repo/log/walk.h"

#include <deque>
#include <memory>
#include <mutex>

namespace git_backend::repo::log {

/// A walk with the entries that passed its tests but did not fit on the last
/// page, and the slot through which its reads see the running page's token.
struct LogPagedWalkState {
    std::unique_ptr<LogWalk> walk;
    std::deque<WalkEntry> pending;
    std::shared_ptr<WalkCancelSlot> cancel = std::make_shared<WalkCancelSlot>();
};

/// What a saved walk was built for; a token is only honoured for the same request.
struct WalkKey {
    HistoryMode mode;
    TipList tips;
    ShallowSet shallow;
    std::optional<std::string> author;
};

class LogPagedWalkCache {
public:
    /// Removes and returns the walk saved under `token` for the same request.
    std::unique_ptr<LogPagedWalkState> take(std::string_view token, WalkKey const& key);
    /// Saves a walk and returns its new token ("0", "1", ...).
    std::string store(std::unique_ptr<LogPagedWalkState> state, WalkKey key);

    size_t size() const;

private:
    struct Entry {
        std::unique_ptr<LogPagedWalkState> state;
        WalkKey key;
        std::string token;
    };
    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries;
    uint64_t m_next_token = 0;
};

/// Equal lists of ids (the same shared list, or equal contents in order).
bool same_ids(std::shared_ptr<std::vector<git_oid> const> const& a, std::shared_ptr<std::vector<git_oid> const> const& b);

}
