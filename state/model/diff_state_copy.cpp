// Copying and releasing the diff pane's state, compiled apart: the copy of
// every field is costly to compile.

#include "state/model/pane_states.h"

namespace state {

DiffState::DiffState(DiffState const&) = default;
DiffState::DiffState(DiffState&&) noexcept = default;
DiffState& DiffState::operator=(DiffState const&) = default;
DiffState& DiffState::operator=(DiffState&&) noexcept = default;
DiffState::~DiffState() = default;

}
