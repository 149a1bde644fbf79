#pragma once

// The tracked git commands on linked worktrees and submodules, and the
// submodule trust checks. Adding, updating and loading submodules fetch,
// and git may fetch a local repository path only with the user's consent:
// a check first answers which sources need it (untracked, with its own
// message), then the store issues the command with the sources consented to.

#include "state/store/store_context.h"

namespace state::store::effects::worktree_commands {

/// Queues the command or check when `effect` is one of these kinds and takes `sender` and `effect`; otherwise leaves both and answers false.
bool schedule(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender& sender, Effect& effect);

}
