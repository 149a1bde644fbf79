#pragma once

// A side-by-side layout of two texts as runs of equal, removed, added and
// modified rows, with the row counts of both presentations.

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace foundation::file_diff {

namespace run {
struct Equal {
    size_t old_start = 0;
    size_t new_start = 0;
    size_t len = 0;
    bool operator==(Equal const&) const = default;
};
struct Delete {
    size_t old_start = 0;
    size_t len = 0;
    bool operator==(Delete const&) const = default;
};
struct Insert {
    size_t new_start = 0;
    size_t len = 0;
    bool operator==(Insert const&) const = default;
};
struct Modify {
    size_t old_start = 0;
    size_t new_start = 0;
    size_t len = 0;
    bool operator==(Modify const&) const = default;
};
}

using FileDiffPlanRun = std::variant<run::Equal, run::Delete, run::Insert, run::Modify>;

size_t run_length(FileDiffPlanRun const& r);

struct FileDiffPlan {
    std::vector<FileDiffPlanRun> runs;
    size_t split_rows = 0;
    size_t inline_rows = 0;
    /// Present when exactly one text ends with a line feed: true when it is the old one.
    std::optional<bool> trailing_newline_change;
    bool operator==(FileDiffPlan const&) const = default;
};

/// The row of every old and new line (absent where no run covers it).
std::pair<std::vector<std::optional<size_t>>, std::vector<std::optional<size_t>>> plan_line_to_row_maps(
    std::vector<FileDiffPlanRun> const& runs, size_t old_count, size_t new_count);

}
