#pragma once

// The two rules that keep tab groups consistent after tabs move, join or
// close: each group's tabs stand together, and a group without tabs is gone.

#include "state/model/app.h"

namespace state::reducer {

/// Moves each group's tabs up behind its first tab; other tabs keep their order.
void gather_scattered_groups(AppState& state);
/// Removes every group no repository belongs to.
void prune_empty_groups(AppState& state);

}
