#pragma once

// The history records a walk produces, under the walk's short names.

#include "foundation/domain/commit.h"
#include "foundation/services/repo_data.h"

#include <functional>

namespace git_backend::repo::log {

using HistoryMode = foundation::HistoryMode;
using PageCommit = foundation::Commit;
using Cursor = foundation::LogCursor;
using Page = foundation::LogPage;
using Chunk = foundation::LogChunk;
using ChunkSink = std::function<void(Chunk)>;

}
