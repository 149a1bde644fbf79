#pragma once

// The loads of one commit, file or diff, the sequencer state loads and the
// setup loads of planned rebases and squashes. Each queues one job that
// calls one or two operations of the repository's shared object.

#include "state/store/store_context.h"

#include <functional>

namespace state::store::effects::repo_load {

/// Whether `schedule_commit_load` carries out loads of the kind: the commit, file and diff loads
/// (bound to the repository's loads) and the setup loads (not bound).
bool is_commit_load(EffectKind kind);
bool is_setup_load(EffectKind kind);

/// The answer's sender for a load of the repository: the load sender for the bound kinds.
using SenderFor = std::function<StoreWorkerSender(RepoId)>;

/// Queues a commit, file, diff or setup load.
void schedule_commit_load(TaskExecutor const& pool, RepoHandles const& handles, SenderFor const& sender_for, Effect effect);

/// The rebase state, the merge commit message, or both (rebase state first).
void schedule_load_rebase_state(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    foundation::CancellationToken token);
void schedule_load_merge_commit_message(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    foundation::CancellationToken token);
void schedule_load_rebase_and_merge_state(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    foundation::CancellationToken token);

}
