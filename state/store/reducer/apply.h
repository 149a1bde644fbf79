#pragma once

// The one step of the worker loop that changes the model: under the write
// lock, make the model unique, apply one message and return its effects.
// Frequent messages take short paths; the rest go through the reducer core
// wrapped with the navigation-history and inline-diff bookkeeping.

#include "state/store/store_context.h"

#include <optional>

namespace state::store::reducer {

/// What happens to the active repository's main-view history after a message.
enum class NavStep : uint8_t { Record, Leave, Refresh };

/// The navigation step of a message kind.
NavStep nav_step_for(Msg const& message);

/// Applies one message under the write lock and returns its effects.
EffectList apply_message(StateCell& cell, RepoHandles& repo_handles, uint64_t& next_repo_id, StoreServices const& services, Msg message);

/// The reducer core with the bookkeeping around it.
void reduce(EffectList& effects, RepoHandles& repo_handles, uint64_t& next_repo_id, AppState& state, StoreServices const& services, Msg message);

/// Closes stale worktree inline diffs and writes the main view into the active repository's history.
void finalize_reduced_state(AppState& state, NavStep step);

/// Records (or refreshes) the active repository's main view in its navigation history.
void reconcile_active_nav_history(AppState& state, bool record);

/// Moves a repository's tab before another (or last); adds one session write when the order changed.
void fill_reorder_repo_tabs_inline(AppState& state, RepoId repo_id, std::optional<RepoId> insert_before, EffectList& effects);

}
