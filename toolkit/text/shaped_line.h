#pragma once

// A shaped line together with its text and decorations, ready to paint and to
// hit-test; and its wrapped counterpart.

#include "toolkit/text/line_layout.h"
#include "toolkit/text/text_painter.h"
#include "toolkit/text/text_run.h"

#include <memory>
#include <string>
#include <vector>

namespace toolkit {

/// A single shaped line with the decorations of its runs.
struct ShapedLine {
    std::shared_ptr<LineLayout const> layout;
    std::string text;
    std::vector<DecorationRun> decoration_runs;

    float width() const { return layout ? layout->width : 0.0f; }
    size_t len() const { return layout ? layout->len : 0; }
    std::optional<size_t> index_for_x(float x) const { return layout->index_for_x(x); }
    size_t closest_index_for_x(float x) const { return layout->closest_index_for_x(x); }
    float x_for_index(size_t index) const { return layout->x_for_index(index); }

    /// Paints glyphs, underlines and strikethroughs with the line box's top-left at `origin`.
    void paint(TextPoint origin, float line_height, TextPainter& painter) const;
    /// Paints the background colours of the runs.
    void paint_background(TextPoint origin, float line_height, TextPainter& painter) const;
};

/// A shaped line broken into rows at a wrap width.
struct WrappedLine {
    std::shared_ptr<WrappedLineLayout const> layout;
    std::string text;
    std::vector<DecorationRun> decoration_runs;

    size_t len() const { return layout ? layout->len() : 0; }
    size_t row_count() const { return layout ? layout->wrap_boundaries.size() + 1 : 1; }
    TextPoint size(float line_height) const { return layout->size(line_height); }
    std::optional<TextPoint> position_for_index(size_t index, float line_height) const
    {
        return layout->position_for_index(index, line_height);
    }
    std::expected<size_t, size_t> index_for_position(TextPoint position, float line_height) const
    {
        return layout->index_for_position(position, line_height);
    }

    void paint(TextPoint origin, float line_height, TextPainter& painter) const;
    void paint_background(TextPoint origin, float line_height, float width, TextPainter& painter) const;
};

}
