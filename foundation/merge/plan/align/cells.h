#pragma once

// Comparing the lines that share a row and keeping a row's flags current.

#include "foundation/merge/plan/model.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation::merge::align {

/// The line with every Unicode White_Space character removed.
std::string normalized_without_whitespace(std::string_view line);

/// Length of the White_Space character at byte `i` of the text, or 0 when there is none.
size_t whitespace_length(std::string_view text, size_t i);

/// Appends the line without its White_Space characters.
void append_without_whitespace(std::string& out, std::string_view line);

/// Whether two lines are equal once every White_Space character is removed, without copying them.
bool equal_without_whitespace(std::string_view x, std::string_view y);

/// Whether a line holds nothing but Unicode White_Space characters.
bool is_blank(std::string_view line);

/// (byte-equal, equal without whitespace) of two optional lines; an absent line equals nothing.
std::pair<bool, bool> compare(std::optional<std::string_view> x, std::optional<std::string_view> y);

/// The line lists of sides A, B and C.
struct Lines {
    std::span<std::string_view const> a;
    std::span<std::string_view const> b;
    std::span<std::string_view const> c;

    std::span<std::string_view const> of(MergeSource side) const
    {
        return side == MergeSource::A ? a : side == MergeSource::B ? b : c;
    }
    std::optional<std::string_view> line(AlignedRow const& row, MergeSource side) const;
    /// Recomputes all nine flags of a row from its cells.
    void refresh(AlignedRow& row) const;
};

/// Moves the cells of the given sides from row `from` into row `to`, then refreshes both.
void lift(std::vector<AlignedRow>& rows, Lines const& lines, size_t from, size_t to, std::span<MergeSource const> sides);

/// Per side, the starts and ends of the pinned ranges, in list order.
struct BoundaryLists {
    std::vector<size_t> a;
    std::vector<size_t> b;
    std::vector<size_t> c;

    std::vector<size_t> const& of(MergeSource side) const
    {
        return side == MergeSource::A ? a : side == MergeSource::B ? b : c;
    }
    bool empty() const { return a.empty() && b.empty() && c.empty(); }
};

/// The flag saying two sides agree without whitespace.
bool whitespace_agree(AlignedRow const& row, MergeSource x, MergeSource y);

/// Whether every side's cells hold its lines 0, 1, ... exactly once, top to bottom.
bool covers_every_line_in_order(std::vector<AlignedRow> const& rows, Lines const& lines);

}
