#pragma once

// The load of one conflicted file for the resolver: the repository's
// conflict session when it can build one, the three index stages and the
// working-tree file, each kept as text when it is UTF-8 and as bytes
// otherwise. It only reads; the index and the working tree stay as they are.

#include "state/store/store_context.h"

#include <filesystem>

namespace state::store::effects::repo_load {

/// Queues the load of `path` on `pool`; answered by one `ConflictFileLoaded`, none when the repository has no object.
void schedule_load_conflict_file(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, ConflictFileLoadMode mode);

}
