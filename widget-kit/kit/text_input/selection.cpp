#include "widget-kit/kit/text_input/text_input.h"

#include "widget-kit/kit/char_class.h"

#include <algorithm>
#include <cmath>

namespace widget_kit {

namespace {

enum class CharClass { WhiteSpace, Word, Other };

CharClass class_of(char32_t c)
{
    if (char_class::is_white_space(c))
        return CharClass::WhiteSpace;
    return text_selection::is_word_char(c) ? CharClass::Word : CharClass::Other;
}

/// The line holding `offset` and the offset within it (plain form).
std::pair<size_t, size_t> line_and_local(std::vector<size_t> const& starts, size_t line_count, size_t offset)
{
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    size_t line = it == starts.begin() ? 0 : size_t(it - starts.begin()) - 1;
    line = std::min(line, line_count == 0 ? 0 : line_count - 1);
    size_t start = line < starts.size() ? starts[line] : 0;
    return { line, offset > start ? offset - start : 0 };
}

LaidOutLine const* shaped_line(PlainLineLayouts const& plain, size_t line)
{
    if (line >= plain.first_line && line - plain.first_line < plain.lines.size())
        return plain.lines[line - plain.first_line].get();
    if (plain.extra_line == line)
        return plain.extra_layout.get();
    return nullptr;
}

}

bool text_selection::is_word_char(char32_t c) { return c == '_' || char_class::is_alphanumeric(c); }

ByteRange text_selection::token_range_for_offset(std::string_view text, size_t offset)
{
    if (text.empty())
        return {};
    if (offset >= text.size())
        offset = char_class::previous_grapheme_start(text, text.size());
    size_t at = offset;
    auto kind = class_of(char_class::next_char(text, at));
    size_t start = offset;
    while (start > 0) {
        size_t before = start;
        if (class_of(char_class::previous_char(text, before)) != kind)
            break;
        start = before;
    }
    size_t end = offset;
    while (end < text.size()) {
        size_t after = end;
        if (class_of(char_class::next_char(text, after)) != kind)
            break;
        end = after;
    }
    return { start, end };
}

size_t TextInput::next_boundary(size_t offset) const { return char_class::next_grapheme_start(text(), offset); }

size_t TextInput::previous_boundary(size_t offset) const { return char_class::previous_grapheme_start(text(), offset); }

size_t TextInput::next_word_end(size_t offset) const
{
    auto t = text();
    if (offset >= t.size())
        return t.size();
    size_t at = offset;
    auto kind = class_of(char_class::next_char(t, at));
    size_t end = offset;
    while (end < t.size()) {
        size_t after = end;
        if (class_of(char_class::next_char(t, after)) != kind)
            break;
        end = after;
    }
    return end;
}

size_t TextInput::previous_word_start(size_t offset) const
{
    auto t = text();
    offset = std::min(offset, t.size());
    for (auto pass : { CharClass::WhiteSpace, CharClass::Other, CharClass::WhiteSpace, CharClass::Word }) {
        while (offset > 0) {
            size_t before = offset;
            if (class_of(char_class::previous_char(t, before)) != pass)
                break;
            offset = before;
        }
    }
    return offset;
}

std::pair<size_t, size_t> TextInput::logical_row_boundaries(size_t offset) const
{
    auto t = text();
    offset = std::min(offset, t.size());
    size_t start = 0;
    if (auto lf = offset == 0 ? std::string_view::npos : t.rfind('\n', offset - 1); lf != std::string_view::npos)
        start = lf + 1;
    size_t end = t.find('\n', offset);
    return { start, end == std::string_view::npos ? t.size() : end };
}

std::pair<size_t, size_t> TextInput::row_boundaries(size_t offset) const
{
    size_t len = content.len();
    if (len == 0)
        return { 0, 0 };
    offset = std::min(offset, len);
    auto const* wrapped = layout.current ? std::get_if<WrappedLayouts>(&*layout.current) : nullptr;
    if (!multiline || !soft_wrap || !wrapped || !layout.line_starts)
        return logical_row_boundaries(offset);
    auto const& starts = *layout.line_starts;
    auto [line, local] = line_and_local(starts, starts.size(), offset);
    auto const* shaped = wrapped->line(line);
    if (!shaped)
        return logical_row_boundaries(offset);
    size_t start = line < starts.size() ? starts[line] : 0;
    size_t next = line + 1 < starts.size() ? starts[line + 1] : len;
    if (shaped->len() == 0 && next > start)
        return logical_row_boundaries(offset); // a stale layout
    auto ends = shaped->wrap_starts();
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    ends.push_back(shaped->len());
    local = std::min(local, shaped->len());
    size_t k = size_t(std::lower_bound(ends.begin(), ends.end(), local) - ends.begin());
    size_t row_start = k == 0 ? 0 : ends[k - 1];
    return { std::min(start + row_start, len), std::min(start + ends[std::min(k, ends.size() - 1)], len) };
}

std::optional<Point> TextInput::caret_point_for_hit_testing(size_t offset) const
{
    auto point = hotspot_position(offset);
    if (!point)
        return std::nullopt;
    return Point { point->x, point->y + line_height_or_default() / 2 };
}

std::optional<Point> TextInput::hotspot_position(size_t offset) const
{
    if (!layout.bounds || !layout.current || !layout.line_starts)
        return std::nullopt;
    offset = content.rope().floor_char_boundary(offset);
    if (auto const* wrapped = std::get_if<WrappedLayouts>(&*layout.current)) {
        auto [line, local] = line_and_local(*layout.line_starts, wrapped->line_tops.size(), offset);
        auto const* shaped = wrapped->line(line);
        if (!shaped)
            return std::nullopt;
        auto at = shaped->position_for_index(std::min(local, shaped->len()), line_height_or_default());
        if (!at)
            return std::nullopt;
        float top = line < wrapped->line_tops.size() ? wrapped->line_tops[line] : 0;
        return Point { layout.bounds->origin.x + at->x, layout.bounds->origin.y + top + at->y };
    }
    if (auto const* truncated = std::get_if<TruncatedInputLayout>(&*layout.current)) {
        auto const& line = *truncated->line;
        return Point { layout.bounds->origin.x + truncated_line_x_for_source_offset(*line.projection, *line.line, offset), layout.bounds->origin.y };
    }
    auto const& plain = std::get<PlainLineLayouts>(*layout.current);
    auto [line, local] = line_and_local(*layout.line_starts, plain.line_count, offset);
    auto const* shaped = shaped_line(plain, line);
    if (!shaped)
        return std::nullopt;
    float x = shaped->x_for_index(std::min(local, shaped->len()));
    return Point { layout.bounds->origin.x + x - layout.scroll_x, layout.bounds->origin.y + float(line) * line_height_or_default() };
}

std::optional<Bounds> TextInput::hotspot_bounds(size_t start, size_t end) const
{
    if (!(start < end && end <= content.len()))
        return std::nullopt;
    auto p1 = hotspot_position(start), p2 = hotspot_position(end);
    if (!p1 || !p2)
        return std::nullopt;
    float lh = line_height_or_default();
    if (p2->y > p1->y) {
        if (!layout.bounds)
            return std::nullopt;
        return Bounds { *p1, { layout.bounds->origin.x + layout.bounds->size.width - p1->x, lh } };
    }
    return Bounds { *p1, { p2->x - p1->x, p2->y + lh - p1->y } };
}

std::optional<float> TextInput::cursor_content_x(size_t offset) const
{
    if (!layout.current || !layout.line_starts)
        return std::nullopt;
    auto const* plain = std::get_if<PlainLineLayouts>(&*layout.current);
    if (!plain)
        return std::nullopt;
    auto [line, local] = line_and_local(*layout.line_starts, plain->line_count, offset);
    auto const* shaped = shaped_line(*plain, line);
    if (!shaped)
        return std::nullopt;
    return shaped->x_for_index(std::min(local, shaped->len()));
}

size_t TextInput::index_for_position(Point point) const
{
    if (content.len() == 0 || !layout.current || !layout.line_starts || !layout.bounds)
        return 0;
    if (auto const* wrapped = std::get_if<WrappedLayouts>(&*layout.current)) {
        float y = point.y - layout.bounds->origin.y;
        size_t line = wrap::wrapped_line_index_for_y(wrapped->line_tops, wrapped->line_tops.size(), y);
        size_t local = 0;
        if (auto const* shaped = wrapped->line(line))
            local = shaped->index_for_position({ point.x - layout.bounds->origin.x, y - wrapped->line_tops[line] }, line_height_or_default());
        size_t start = line < layout.line_starts->size() ? (*layout.line_starts)[line] : 0;
        return std::min(start + local, content.len());
    }
    if (auto const* truncated = std::get_if<TruncatedInputLayout>(&*layout.current)) {
        auto const& line = *truncated->line;
        return std::min(truncated_line_source_offset_for_x(*line.projection, *line.line, point.x - layout.bounds->origin.x), content.len());
    }
    auto const& plain = std::get<PlainLineLayouts>(*layout.current);
    float row_f = std::floor((point.y - layout.bounds->origin.y) / line_height_or_default());
    long row = std::isnan(row_f) ? 0 : long(std::clamp(row_f, -1e9f, 1e9f));
    size_t line = size_t(std::clamp<long>(row, 0, long(plain.line_count == 0 ? 0 : plain.line_count - 1)));
    size_t local = 0;
    if (auto const* shaped = shaped_line(plain, line))
        local = shaped->closest_index_for_x(point.x - layout.bounds->origin.x + layout.scroll_x);
    size_t start = line < layout.line_starts->size() ? (*layout.line_starts)[line] : 0;
    return std::min(start + local, content.len());
}

std::optional<size_t> TextInput::try_index_for_mouse_position(Point point) const
{
    if (content.len() == 0)
        return 0;
    if (!layout.current || !layout.line_starts || !layout.bounds)
        return std::nullopt;
    if (point.y < layout.bounds->origin.y)
        return 0;
    if (point.y > layout.bounds->origin.y + layout.bounds->size.height)
        return content.len();
    return index_for_position(point);
}

void TextInput::set_cursor_offset(size_t offset, TextInputContext& cx)
{
    offset = content.rope().floor_char_boundary(offset);
    selection.selected_range = { offset, offset };
    selection.selection_reversed = false;
    interaction.goal_x.reset();
    interaction.cursor_visible = true;
    cx.notify();
    interaction.reveal_cursor = true;
}

void TextInput::set_selected_range(ByteRange range, bool reveal_caret, TextInputContext& cx)
{
    auto const& rope = content.rope();
    size_t lo = rope.floor_char_boundary(std::min(range.start, range.end));
    size_t hi = rope.floor_char_boundary(std::max(range.start, range.end));
    if (ByteRange { lo, hi } != selection.selected_range || selection.selection_reversed) {
        selection.selected_range = { lo, hi };
        selection.selection_reversed = false;
        interaction.goal_x.reset();
        interaction.cursor_visible = true;
        if (reveal_caret)
            interaction.reveal_cursor = true;
        cx.notify();
    } else if (reveal_caret) {
        interaction.reveal_cursor = true;
    }
}

void TextInput::select_mouse_to_index(size_t index, TextInputContext& cx)
{
    if (!interaction.drag_anchor)
        return;
    auto const& rope = content.rope();
    size_t anchor = rope.floor_char_boundary(*interaction.drag_anchor);
    index = rope.floor_char_boundary(index);
    ByteRange range { std::min(anchor, index), std::max(anchor, index) };
    bool reversed = index < anchor;
    if (range == selection.selected_range && reversed == selection.selection_reversed)
        return;
    selection.selected_range = range;
    selection.selection_reversed = reversed;
    interaction.goal_x.reset();
    interaction.cursor_visible = true;
    cx.notify();
}

size_t TextInput::cursor_offset() const
{
    return selection.selection_reversed ? selection.selected_range.start : selection.selected_range.end;
}

void TextInput::move_to(size_t offset, bool select, TextInputContext& cx)
{
    offset = content.rope().floor_char_boundary(offset);
    if (select) {
        size_t anchor = selection.selection_reversed ? selection.selected_range.end : selection.selected_range.start;
        selection.selected_range = { std::min(anchor, offset), std::max(anchor, offset) };
        selection.selection_reversed = offset < anchor;
    } else {
        selection.selected_range = { offset, offset };
        selection.selection_reversed = false;
    }
    interaction.goal_x.reset();
    interaction.cursor_visible = true;
    reveal(cx);
}

}
