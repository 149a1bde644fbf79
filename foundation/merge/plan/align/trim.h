#pragma once

#include "foundation/merge/plan/align/cells.h"

namespace foundation::merge::align {

/// Moves lone and matching cells of a three-way row list up into earlier rows
/// that lack that side, keeping every side's order and never crossing a pin.
std::vector<AlignedRow> compact(std::vector<AlignedRow> rows, Lines const& lines, BoundaryLists const& boundaries);

/// The number of boundary entries at or below a line: which pinned stretch it is in.
size_t boundary_rank(std::vector<size_t> const& boundaries, size_t line);

}
