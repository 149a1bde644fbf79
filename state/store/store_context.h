#pragma once

// What the store's worker shares with the reducer and effect scheduling:
// the published model behind its lock, the open repository objects, the
// load tokens, the pools, and the entry points of the reducer and the
// scheduler, which live in their own modules.

#include "state/forward.h"
#include "state/model/app.h"
#include "state/msg/message.h"
#include "state/store/effects/load_token.h"
#include "state/store/executor.h"
#include "state/store/worker_channel.h"

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace state::store {

/// The published model behind a reader-writer lock: readers take snapshots under the read lock,
/// the worker changes the model under the write lock.
struct StateCell {
    explicit StateCell(AppState initial = {})
        : state(std::move(initial))
    {
    }

    mutable std::shared_mutex lock;
    PublishedState state;

    /// The current snapshot; it never changes afterwards.
    AppStateHandle snapshot() const
    {
        std::shared_lock guard(lock);
        return state.snapshot();
    }
};

using RepoHandles = std::unordered_map<RepoId, std::shared_ptr<GitRepository>>;
using LoadTokens = std::unordered_map<RepoId, effects::RepoTaskToken>;

/// A store's four pools.
struct Pools {
    TaskExecutor primary;
    TaskExecutor repo_load;
    TaskExecutor metadata;
    TaskExecutor session_persist;
};

/// What the scheduler receives for one effect; it runs on the worker thread and never blocks.
struct ScheduleContext {
    Pools& pools;
    StateLock const& state;
    std::shared_ptr<GitBackend> const& backend;
    RepoHandles& repo_handles;
    LoadTokens& load_tokens;
};

/// The entry points the worker calls into the reducer and effect scheduling.
struct StoreServices {
    /// The reducer core: applies one message to the model and fills the effects.
    std::function<void(EffectList&, RepoHandles&, uint64_t& next_repo_id, AppState&, Msg)> reduce_inner;
    /// Makes a repository the active one and fills the effects of the switch.
    std::function<void(AppState&, RepoId, EffectList&, bool)> activate;
    /// The conflict editor's per-region choice.
    std::function<void(std::vector<RepoState>&, RepoId, RepoPath const&, uint64_t, ConflictRegionChoice)> set_region_choice_inline;
    /// Resets every region of the conflict editor's file.
    std::function<void(std::vector<RepoState>&, RepoId, RepoPath const&)> reset_resolutions_inline;
    /// Queues an effect as a job on a pool, or acts on it at once.
    std::function<void(ScheduleContext&, StoreWorkerSender, Effect)> schedule_effect;
};

}
