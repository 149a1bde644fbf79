#include "toolkit/text/shaped_line.h"

#include <algorithm>
#include <cstdint>

namespace toolkit {

namespace {

// Decoration run covering each byte offset, found by walking prefix sums.
class DecorationLookup {
public:
    explicit DecorationLookup(std::vector<DecorationRun> const& runs)
        : m_runs(runs)
    {
        size_t start = 0;
        for (auto const& run : runs) {
            m_starts.push_back(start);
            start += run.len;
        }
    }
    DecorationRun const* at(size_t index) const
    {
        if (m_runs.empty())
            return nullptr;
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), index);
        size_t const ix = it == m_starts.begin() ? 0 : size_t(it - m_starts.begin()) - 1;
        return &m_runs[ix];
    }
    size_t start(size_t ix) const { return m_starts[ix]; }

private:
    std::vector<DecorationRun> const& m_runs;
    std::vector<size_t> m_starts;
};

float baseline_for(LineLayout const& layout, float top, float line_height)
{
    float const content = layout.ascent + layout.descent;
    return top + (line_height - content) / 2.0f + layout.ascent;
}

constexpr WrapBoundary line_end { SIZE_MAX, 0 };

bool before(WrapBoundary a, WrapBoundary b)
{
    return a.run_ix < b.run_ix || (a.run_ix == b.run_ix && a.glyph_ix < b.glyph_ix);
}

// Paints the glyphs in [from, to) shifted so the row starts at `origin`.
void paint_glyphs(LineLayout const& layout, DecorationLookup const& lookup, TextPoint origin, float row_x, float baseline,
    WrapBoundary from, WrapBoundary to, TextPainter& painter)
{
    for (size_t r = from.run_ix; r < layout.runs.size(); ++r) {
        auto const& run = layout.runs[r];
        for (size_t g = r == from.run_ix ? from.glyph_ix : 0; g < run.glyphs.size(); ++g) {
            if (!before(WrapBoundary { r, g }, to))
                return;
            auto const& glyph = run.glyphs[g];
            DecorationRun const* style = lookup.at(glyph.index);
            painter.paint_glyph({ run.font_id, glyph.id, origin.x + glyph.x + glyph.x_offset - row_x, baseline + glyph.y,
                layout.font_size, style ? style->color : TextColor {}, glyph.is_emoji });
        }
    }
}

// Underlines, strikethroughs or backgrounds of the byte range [row_start, row_end).
void paint_decorations(LineLayout const& layout, std::vector<DecorationRun> const& runs, TextPoint origin, float row_x, float top,
    float line_height, size_t row_start, size_t row_end, bool backgrounds, TextPainter& painter)
{
    float const baseline = baseline_for(layout, top, line_height);
    size_t start = 0;
    for (auto const& run : runs) {
        size_t const end = start + run.len;
        size_t const a = std::max(start, row_start);
        size_t const b = std::min(end, row_end);
        start = end;
        if (a >= b)
            continue;
        float const x0 = origin.x + layout.x_for_index(a) - row_x;
        float const x1 = origin.x + (b >= row_end ? (row_end >= layout.len ? layout.width : layout.x_for_index(row_end)) : layout.x_for_index(b)) - row_x;
        if (x1 <= x0)
            continue;
        if (backgrounds) {
            if (run.background_color)
                painter.paint_rect(x0, top, x1 - x0, line_height, *run.background_color);
            continue;
        }
        if (run.underline) {
            float const y = baseline + std::max(1.0f, layout.descent * 0.35f);
            painter.paint_underline(x0, y, x1 - x0, *run.underline, run.underline->color.value_or(run.color));
        }
        if (run.strikethrough) {
            float const thickness = run.strikethrough->thickness;
            float const y = baseline - layout.ascent * 0.3f - thickness / 2.0f;
            painter.paint_rect(x0, y, x1 - x0, thickness, run.strikethrough->color.value_or(run.color));
        }
    }
}

}

void ShapedLine::paint(TextPoint origin, float line_height, TextPainter& painter) const
{
    if (!layout)
        return;
    DecorationLookup const lookup(decoration_runs);
    float const baseline = baseline_for(*layout, origin.y, line_height);
    paint_glyphs(*layout, lookup, origin, 0, baseline, {}, line_end, painter);
    paint_decorations(*layout, decoration_runs, origin, 0, origin.y, line_height, 0, layout->len, false, painter);
}

void ShapedLine::paint_background(TextPoint origin, float line_height, TextPainter& painter) const
{
    if (layout)
        paint_decorations(*layout, decoration_runs, origin, 0, origin.y, line_height, 0, layout->len, true, painter);
}

void WrappedLine::paint(TextPoint origin, float line_height, TextPainter& painter) const
{
    if (!layout)
        return;
    LineLayout const& line = layout->unwrapped;
    DecorationLookup const lookup(decoration_runs);
    auto const xs = layout->row_start_xs();
    auto const starts = layout->row_start_indices();
    for (size_t row = 0; row < xs.size(); ++row) {
        WrapBoundary const from = row == 0 ? WrapBoundary {} : layout->wrap_boundaries[row - 1];
        WrapBoundary const to = row < layout->wrap_boundaries.size() ? layout->wrap_boundaries[row] : line_end;
        float const top = origin.y + float(row) * line_height;
        paint_glyphs(line, lookup, origin, xs[row], baseline_for(line, top, line_height), from, to, painter);
        size_t const row_end = row + 1 < starts.size() ? starts[row + 1] : line.len;
        paint_decorations(line, decoration_runs, origin, xs[row], top, line_height, starts[row], row_end, false, painter);
    }
}

void WrappedLine::paint_background(TextPoint origin, float line_height, float, TextPainter& painter) const
{
    if (!layout)
        return;
    LineLayout const& line = layout->unwrapped;
    auto const xs = layout->row_start_xs();
    auto const starts = layout->row_start_indices();
    for (size_t row = 0; row < xs.size(); ++row) {
        size_t const row_end = row + 1 < starts.size() ? starts[row + 1] : line.len;
        paint_decorations(line, decoration_runs, origin, xs[row], origin.y + float(row) * line_height, line_height, starts[row], row_end, true, painter);
    }
}

}
