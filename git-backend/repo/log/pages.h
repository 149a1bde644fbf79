#pragma once

// One page of commit history from a set of tips, in a history mode, with an
// optional author filter, continuing after a cursor.

#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"
#include "git-backend/repo/log/decode.h"
#include "git-backend/repo/log/paged_walk_cache.h"

namespace git_backend::repo::log {

struct WalkPageRequest {
    HistoryMode mode = HistoryMode::FullReachable;
    TipList tips;
    ShallowSet shallow;
    size_t limit = 0;
    Cursor const* cursor = nullptr;
    foundation::CancellationToken const* cancel = nullptr;
    std::optional<std::string> author; // trimmed and lower-cased
    ChunkEmitter* emitter = nullptr;
};

/// Walks one page; saves the walk under a new resume token when more commits follow.
foundation::Result<Page> walk_page(std::filesystem::path const& git_dir, LogPagedWalkCache& walks, WalkPageRequest const& request);

}
