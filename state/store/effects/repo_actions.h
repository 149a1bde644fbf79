#pragma once

// The local actions: staging, unstaging and discarding, committing,
// amending and reverting, stashing, checking out and branching. Each runs
// as one tracked git operation on the primary pool; a repository without an
// open object gets nothing, neither started nor finished.

#include "state/store/store_context.h"

namespace state::store::effects::repo_actions {

/// Whether this build carries out actions of the kind.
bool is_local_action(EffectKind kind);

/// Queues the action `effect` asks for; `effect` must be of a kind `is_local_action` accepts.
void schedule_local_action(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, Effect effect);

}
