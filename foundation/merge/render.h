#pragma once

// Rendering a merge plan as merged text: decided blocks become the lines of
// their sources, undecided blocks become conflict markers in the asked style.

#include "foundation/merge/plan/plan.h"

#include <string>
#include <string_view>
#include <vector>

namespace foundation::merge {

/// The line lists of a plan's sides A, B and C.
struct PlanLines {
    SideLines lines;

    explicit PlanLines(MergePlan const& plan)
        : lines(SideLines::of_plan(plan))
    {
    }
    /// The lines of a side in rows [start, end), in row order.
    std::vector<std::string_view> in_block(std::vector<AlignedRow> const& rows, size_t start, size_t end, MergeSource side) const;
};

struct RenderedMerge {
    std::string text;
    size_t conflict_count = 0;
};

/// The merged text of a plan and the number of conflicts written.
RenderedMerge render_merge_plan(MergePlan const& plan, MergeOptions const& options);

/// Appends one conflict; every line and marker is followed by `line_ending`.
void emit_conflict_markers(std::string& out, std::vector<std::string_view> const& local,
    std::vector<std::string_view> const& remote, std::vector<std::string_view> const& base, MergeOptions const& options,
    std::string_view line_ending);

/// Appends a marker: the character `count` times, a space and the label when given, the line ending.
void emit_marker(std::string& out, char marker, size_t count, std::optional<std::string_view> label, std::string_view line_ending);

}
