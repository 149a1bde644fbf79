#pragma once

// Aligned spans of a merge plan for the conflict resolver's two- and
// three-way columns: rectangles of plan rows with one line range per text.

#include "foundation/merge/plan/model.h"
#include "foundation/merge/plan/pins.h"

#include <string_view>
#include <vector>

namespace foundation::merge {

enum class AlignedSpanKind : uint8_t {
    Unchanged = 0,
    LocalChanged = 1,
    RemoteChanged = 2,
    BothChangedAlike = 3,
    Conflicting = 4,
};

struct AlignedSpan {
    LineRange base;
    LineRange local;
    LineRange remote;
    AlignedSpanKind kind = AlignedSpanKind::Unchanged;
    bool operator==(AlignedSpan const&) const = default;
};

/// The spans of any plan, in row order.
std::vector<AlignedSpan> align_merge_plan(MergePlan const& plan);
/// The spans of a two-way plan of the texts under the default options.
std::vector<AlignedSpan> align_two_way(std::string_view local, std::string_view remote);
/// The spans of a three-way plan of the texts under the default options.
std::vector<AlignedSpan> align_three_way(std::string_view base, std::string_view local, std::string_view remote);

}
