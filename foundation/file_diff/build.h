#pragma once

// Building a side-by-side plan: matching, runs, and pairing the removed and
// added lines of each replaced block by cost.

#include "foundation/file_diff/line_distance.h"
#include "foundation/file_diff/plan.h"

#include <string_view>
#include <vector>

namespace foundation::file_diff {

/// One identifier per line; equal texts share one, numbered in order of first appearance.
struct TextIds {
    std::vector<uint32_t> ids;
    size_t distinct = 0;
    bool has_duplicates = false;

    static TextIds of(std::vector<PreparedReplacementLine> const& lines);
};

/// The plan under construction.
class PlanBuilder {
public:
    /// Appends a run, merging it into the last one when it continues it.
    void push(FileDiffPlanRun run);
    FileDiffPlan finish(std::string_view old_text, std::string_view new_text) &&;

    std::vector<FileDiffPlanRun> const& runs() const { return m_runs; }

private:
    std::vector<FileDiffPlanRun> m_runs;
    size_t m_split_rows = 0;
    size_t m_inline_rows = 0;
};

/// Appends the rows of one replaced block: old lines [old_range) replaced by new lines [new_range).
void push_replacement(PlanBuilder& builder, std::vector<std::string_view> const& old_lines,
    std::vector<std::string_view> const& new_lines, std::pair<size_t, size_t> old_range, std::pair<size_t, size_t> new_range);

/// The plan of two texts whose lines the caller already split.
FileDiffPlan build_side_by_side_plan_with_pair_cost(std::string_view old_text, std::string_view new_text,
    std::vector<std::string_view> const& old_lines, std::vector<std::string_view> const& new_lines);

/// The plan of two texts.
FileDiffPlan side_by_side_plan(std::string_view old_text, std::string_view new_text);

}
