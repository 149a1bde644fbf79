#pragma once

// The tracked git commands that settle one conflicted path without the
// built-in resolver: take one side, take the base, accept the deletion, or
// run the user's merge tool, whose job stays open until the tool exits.

#include "state/store/store_context.h"

namespace state::store::effects::conflict_commands {

/// Queues the command when `effect` is one of these kinds and takes `sender` and `effect`; otherwise leaves both and answers false.
bool schedule(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender& sender, Effect& effect);

}
