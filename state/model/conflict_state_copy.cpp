// Copying and releasing the conflict resolver pane's state, compiled apart: the copy of
// every field is costly to compile.

#include "state/model/pane_states.h"

namespace state {

ConflictState::ConflictState(ConflictState const&) = default;
ConflictState::ConflictState(ConflictState&&) noexcept = default;
ConflictState& ConflictState::operator=(ConflictState const&) = default;
ConflictState& ConflictState::operator=(ConflictState&&) noexcept = default;
ConflictState::~ConflictState() = default;

}
