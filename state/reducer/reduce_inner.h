#pragma once

// The reducer core: the single place where a store message changes a
// window's model. It refuses most repository messages while git is
// unavailable, applies a few messages itself, builds a few effects itself,
// and hands every other message, and every job result, to exactly one
// handler (handlers.h). It does no input or output and never waits: what
// must happen outside the model leaves as effects for the store to run.

#include "state/model/app.h"
#include "state/msg/message.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace state::store {
struct StoreServices;
}

namespace state::reducer {

using RepoHandles = std::unordered_map<RepoId, std::shared_ptr<GitRepository>>;

/// Applies one message to the model; `effects` is replaced by the work the store must run for it.
void reduce_inner(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, Msg message);

/// The whole reduction of a message a handler carries or follows up with: the navigation
/// bookkeeping the store does around every reduction, then `reduce_inner`.
void reduce(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, Msg message);

/// Plugs the reducer core into a store: the core, repository activation and the conflict editor's fast paths.
void install_reducer(store::StoreServices& services);

}
