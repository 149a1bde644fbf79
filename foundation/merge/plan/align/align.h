#pragma once

// Places every line of the three sides of a merge into rows, pairwise with the
// line matcher on whitespace-free copies of the lines, honouring user pins.

#include "foundation/file_diff/matching.h"
#include "foundation/merge/plan/align/cells.h"
#include "foundation/merge/plan/pins.h"

#include <utility>

namespace foundation::merge::align {

/// One run of a pairwise diff: matched lines, then lines only old has, then lines only new has.
struct Hunk {
    size_t equal = 0;
    size_t old_only = 0;
    size_t new_only = 0;
    bool operator==(Hunk const&) const = default;
};

/// A pair of line ranges diffed only against each other.
struct Window {
    LineRange old_range;
    LineRange new_range;
    bool operator==(Window const&) const = default;
};

/// The hunks of two line lists, matching lines that differ only in whitespace.
std::vector<Hunk> diff_hunks(std::span<std::string_view const> old_lines, std::span<std::string_view const> new_lines,
    file_diff::DiffAlgorithm algorithm);

/// One hunk list per window; with no window, the hunks of the whole sides.
std::vector<std::vector<Hunk>> diff_each_window(std::span<std::string_view const> old_lines,
    std::span<std::string_view const> new_lines, file_diff::DiffAlgorithm algorithm, std::vector<Window> const& windows);

/// The windows the pins cut the pair of sides (x, y) into.
std::vector<Window> windows_of(MergeSource x, MergeSource y, Lines const& lines, bool has_base,
    std::span<ManualAlignment const> alignments);

/// Pairs (base line, side line) of rows where the side equals base byte for byte, ascending.
std::vector<std::pair<size_t, size_t>> exact_base_matches(std::vector<AlignedRow> const& rows, MergeSource side);

/// The rows of a merge, with every flag computed.
std::vector<AlignedRow> align(Lines const& lines, bool has_base, file_diff::DiffAlgorithm algorithm, bool refine,
    std::span<ManualAlignment const> alignments);

}
