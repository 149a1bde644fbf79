#pragma once

// The tracked git commands on refs and remotes: upstreams, remote branches,
// merged-branch pruning, tags local and remote, remotes, and the commit-graph
// rebuild that carries the command to run again after it.

#include "state/store/store_context.h"

namespace state::store::effects::ref_commands {

/// Queues the command when `effect` is one of these kinds and takes `sender` and `effect`; otherwise leaves both and answers false.
bool schedule(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender& sender, Effect& effect);

}
