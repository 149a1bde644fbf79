#include "toolkit/text/line_layout.h"

#include "toolkit/text/unicode.h"

#include <algorithm>
#include <limits>

namespace toolkit {

namespace {

struct GlyphRef {
    size_t run_ix;
    size_t glyph_ix;
    ShapedGlyph const* glyph;
    bool rtl;
    float right; // where the next glyph starts in visual order
};

std::vector<GlyphRef> flatten(LineLayout const& layout)
{
    std::vector<GlyphRef> out;
    for (size_t r = 0; r < layout.runs.size(); ++r) {
        auto const& run = layout.runs[r];
        for (size_t g = 0; g < run.glyphs.size(); ++g)
            out.push_back({ r, g, &run.glyphs[g], run.rtl, 0 });
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i].right = i + 1 < out.size() ? out[i + 1].glyph->x : layout.width;
    return out;
}

}

template<typename F>
void LineLayout::for_each_glyph(F&& f) const
{
    for (auto const& run : runs)
        for (auto const& glyph : run.glyphs)
            f(run, glyph);
}

size_t LineLayout::cluster_end(size_t index) const
{
    size_t end = len;
    for_each_glyph([&](ShapedRun const&, ShapedGlyph const& g) {
        if (g.index > index && g.index < end)
            end = g.index;
    });
    return end;
}

std::optional<size_t> LineLayout::index_for_x(float x) const
{
    if (x >= width)
        return std::nullopt;
    auto const glyphs = flatten(*this);
    if (glyphs.empty())
        return std::nullopt;
    if (x < glyphs.front().glyph->x)
        return glyphs.front().glyph->index;
    // Glyph starts never decrease in visual order, so the last start at or
    // before x is the glyph under it.
    auto it = std::upper_bound(glyphs.begin(), glyphs.end(), x, [](float value, GlyphRef const& g) { return value < g.glyph->x; });
    --it;
    return it->glyph->index;
}

size_t LineLayout::closest_index_for_x(float x) const
{
    auto const glyphs = flatten(*this);
    if (glyphs.empty() || x >= width)
        return len;
    if (x <= glyphs.front().glyph->x)
        return glyphs.front().rtl ? cluster_end(glyphs.front().glyph->index) : glyphs.front().glyph->index;
    auto it = std::upper_bound(glyphs.begin(), glyphs.end(), x, [](float value, GlyphRef const& g) { return value < g.glyph->x; });
    --it;
    // Extend to the whole cluster's extent so a ligature or a base with marks
    // is split in its middle, not at its first glyph's middle.
    float left = it->glyph->x;
    size_t const index = it->glyph->index;
    auto last = it;
    while (last + 1 != glyphs.end() && (last + 1)->glyph->index == index)
        ++last;
    float const right = last->right;
    bool const right_half = x - left > (right - left) / 2;
    bool const after = it->rtl ? !right_half : right_half;
    return after ? cluster_end(index) : index;
}

float LineLayout::x_for_index(size_t index) const
{
    if (index >= len)
        return width;
    std::optional<float> exact;
    size_t best_index = std::numeric_limits<size_t>::max();
    float best_x = width;
    for_each_glyph([&](ShapedRun const&, ShapedGlyph const& g) {
        if (g.index == index && !exact)
            exact = g.x;
        if (g.index > index && g.index < best_index) {
            best_index = g.index;
            best_x = g.x;
        }
    });
    return exact ? *exact : best_x;
}

std::optional<FontId> LineLayout::font_for_index(size_t index) const
{
    for (auto const& run : runs)
        for (auto const& g : run.glyphs)
            if (g.index == index)
                return run.font_id;
    return std::nullopt;
}

std::vector<WrapBoundary> LineLayout::compute_wrap_boundaries(std::string_view text, float wrap_width) const
{
    std::vector<WrapBoundary> boundaries;
    auto const glyphs = flatten(*this);
    if (glyphs.empty())
        return boundaries;
    auto const char_at = [&](size_t index) {
        if (index >= text.size())
            return char32_t(0);
        size_t offset = index;
        return unicode::decode_utf8(text, offset);
    };

    size_t row_start = 0;
    size_t candidate = 0; // 0: none (a row never breaks before its first glyph)
    char32_t prev = char_at(glyphs[0].glyph->index);
    for (size_t i = 1; i < glyphs.size(); ++i) {
        auto const& g = glyphs[i];
        if (g.glyph->index == glyphs[i - 1].glyph->index)
            continue; // never split a cluster
        char32_t const c = char_at(g.glyph->index);
        bool const space = unicode::is_whitespace(c);
        if ((unicode::is_whitespace(prev) && !space) || unicode::is_cjk(c) || unicode::is_cjk(prev))
            candidate = i;
        prev = c;
        float const row_x = glyphs[row_start].glyph->x;
        // Trailing spaces may hang past the edge; a row breaks before the
        // first visible glyph that does not fit.
        if (space || g.right - row_x <= wrap_width)
            continue;
        size_t const at = candidate > row_start ? candidate : i;
        boundaries.push_back({ glyphs[at].run_ix, glyphs[at].glyph_ix });
        row_start = at;
        candidate = 0;
        if (at < i) {
            // Glyphs between the break and this one moved to the new row;
            // look at this glyph again from the new row's start.
            if (g.right - glyphs[row_start].glyph->x > wrap_width && i > row_start) {
                boundaries.push_back({ g.run_ix, g.glyph_ix });
                row_start = i;
            }
        }
    }
    return boundaries;
}

std::vector<float> WrappedLineLayout::row_start_xs() const
{
    std::vector<float> xs { 0.0f };
    for (auto const& b : wrap_boundaries)
        xs.push_back(unwrapped.runs[b.run_ix].glyphs[b.glyph_ix].x);
    return xs;
}

std::vector<size_t> WrappedLineLayout::row_start_indices() const
{
    std::vector<size_t> starts { 0 };
    for (auto const& b : wrap_boundaries)
        starts.push_back(unwrapped.runs[b.run_ix].glyphs[b.glyph_ix].index);
    return starts;
}

TextPoint WrappedLineLayout::size(float line_height) const
{
    auto const xs = row_start_xs();
    float widest = 0;
    for (size_t row = 0; row < xs.size(); ++row) {
        float const end = row + 1 < xs.size() ? xs[row + 1] : unwrapped.width;
        widest = std::max(widest, end - xs[row]);
    }
    return { widest, float(xs.size()) * line_height };
}

std::optional<TextPoint> WrappedLineLayout::position_for_index(size_t index, float line_height) const
{
    if (index > len())
        return std::nullopt;
    auto const starts = row_start_indices();
    auto const xs = row_start_xs();
    size_t row = 0;
    while (row + 1 < starts.size() && starts[row + 1] <= index)
        ++row;
    return TextPoint { unwrapped.x_for_index(index) - xs[row], float(row) * line_height };
}

std::expected<size_t, size_t> WrappedLineLayout::index_for_position(TextPoint position, float line_height) const
{
    auto const starts = row_start_indices();
    auto const xs = row_start_xs();
    if (position.y < 0)
        return std::unexpected(size_t(0));
    size_t const row = line_height > 0 ? size_t(position.y / line_height) : 0;
    if (row >= starts.size())
        return std::unexpected(len());
    float const row_end_x = row + 1 < xs.size() ? xs[row + 1] : unwrapped.width;
    size_t const row_end = row + 1 < starts.size() ? starts[row + 1] : len();
    float const x = xs[row] + position.x;
    if (position.x < 0)
        return std::unexpected(starts[row]);
    if (x >= row_end_x)
        return std::unexpected(row_end);
    if (auto index = unwrapped.index_for_x(x))
        return *index;
    return std::unexpected(unwrapped.closest_index_for_x(x));
}

}
