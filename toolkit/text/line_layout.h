#pragma once

// The shaped form of one line: glyphs with x positions and the byte index of
// the character each stands for, plus the queries that map between x and byte
// offsets. Runs are in logical order; glyphs inside a run are in visual order.

#include "toolkit/text/font.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace toolkit {

/// A point in logical pixels relative to the origin of a text layout.
struct TextPoint {
    float x = 0;
    float y = 0;
    bool operator==(TextPoint const&) const = default;
};

struct ShapedGlyph {
    uint32_t id = 0;
    float x = 0;      // pen position from the line start
    float x_offset = 0; // drawing offset from the pen position (marks)
    float y = 0;        // drawing offset from the baseline, down positive
    size_t index = 0; // byte offset of the glyph's cluster in the line
    bool is_emoji = false;
};

struct ShapedRun {
    FontId font_id;
    bool rtl = false;
    std::vector<ShapedGlyph> glyphs;
};

/// Where a wrapped line continues on its next row: the first glyph of that row.
struct WrapBoundary {
    size_t run_ix = 0;
    size_t glyph_ix = 0;
    bool operator==(WrapBoundary const&) const = default;
};

/// A shaped single line.
struct LineLayout {
    float font_size = 0;
    float width = 0;
    float ascent = 0;  // px above the baseline
    float descent = 0; // px below the baseline, positive
    size_t len = 0;    // bytes of text
    std::vector<ShapedRun> runs;

    /// The byte index of the glyph under x, or none when x lies past the line's end.
    std::optional<size_t> index_for_x(float x) const;
    /// The character boundary nearest to x (a click's caret position).
    size_t closest_index_for_x(float x) const;
    /// The x at which the character at a byte index starts; the width for the end.
    float x_for_index(size_t index) const;
    /// The font of the glyph at a byte index.
    std::optional<FontId> font_for_index(size_t index) const;
    /// Row starts for a wrap width; `text` is the text this layout was shaped from.
    std::vector<WrapBoundary> compute_wrap_boundaries(std::string_view text, float wrap_width) const;

private:
    template<typename F>
    void for_each_glyph(F&& f) const;
    size_t cluster_end(size_t index) const;
};

/// A shaped line with its rows for a wrap width.
struct WrappedLineLayout {
    LineLayout unwrapped;
    std::vector<WrapBoundary> wrap_boundaries;
    std::optional<float> wrap_width;

    size_t len() const { return unwrapped.len; }
    /// Width of the widest row and height of all rows.
    TextPoint size(float line_height) const;
    /// The top-left of the caret before a byte index, or none past the end.
    std::optional<TextPoint> position_for_index(size_t index, float line_height) const;
    /// The byte index under a point: the exact glyph, or the closest index as the error.
    std::expected<size_t, size_t> index_for_position(TextPoint position, float line_height) const;
    /// The x where each row starts in the unwrapped line, one per row.
    std::vector<float> row_start_xs() const;
    /// The byte offset where each row starts, one per row.
    std::vector<size_t> row_start_indices() const;
};

}
