#pragma once

// The session-file writes the reducer asks for: the open repositories, the
// recent list and the per-repository history settings. Each is one
// read-modify-write on the session-persist pool under the process-wide
// session-file lock; only a failure is reported.

#include "state/store/store_context.h"

#include <functional>

namespace state::store::effects::persist {

using SessionWrite = std::function<foundation::Result<void>(std::filesystem::path const& session_file)>;

/// Queues `write` on the session-persist pool; nothing when session persistence is switched off.
void persist_in_background(TaskExecutor const& pool, StoreWorkerSender sender, std::optional<RepoId> repo_id, StaticLabel action, SessionWrite write);

/// Queues the write one of the six persistence effects asks for; `snapshot` is the model `PersistSession` records.
void schedule_persist(TaskExecutor const& pool, StoreWorkerSender sender, Effect effect, AppStateHandle snapshot);

}
