#pragma once

// Finding which sources a merged text took for each changed block of a plan,
// proved by rendering the plan with those choices.

#include "foundation/merge/plan/model.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation::merge {

/// The selections a merged text shows, one pair per changed block; an empty selection
/// for a block shown as a conflict. Absent when the text is not a rendering of the plan.
std::optional<std::vector<std::pair<size_t, OrderedSelection>>> infer_block_selections(MergePlan const& plan,
    std::string_view merged);

/// Length of a marker line at the start of `text` (seven marker bytes, then the
/// line ending or a space, a label and the line ending).
std::optional<size_t> marker_line_len(std::string_view text, std::string_view marker, std::string_view line_ending);

}
