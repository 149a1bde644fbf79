#pragma once

// The tracked git commands that bring history into the current branch or
// rewrite it: merges and their abort, rebases with continue and abort,
// planned interactive rebases and cherry-picks, cherry-picks, squashes,
// rewords and resets. A command that stops at conflicts leaves them for the
// user; none retries or runs a second git command after a failure.

#include "state/store/store_context.h"

namespace state::store::effects::history_commands {

/// Queues the command when `effect` is one of these kinds and takes `sender` and `effect`; otherwise leaves both and answers false.
bool schedule(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender& sender, Effect& effect);

}
