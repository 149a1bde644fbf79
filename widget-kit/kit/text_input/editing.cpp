#include "widget-kit/kit/text_input/text_input.h"

#include "widget-kit/kit/char_class.h"

#include "widget-kit/kit/counters.h"

#include "widget-kit/desktop/clipboard.h"

#include <algorithm>
#include <limits>

namespace widget_kit {

namespace {

constexpr size_t max_history = 100;


size_t line_of(std::vector<size_t> const& starts, size_t offset)
{
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return it == starts.begin() ? 0 : size_t(it - starts.begin()) - 1;
}

}

std::optional<std::string> TextInput::sanitize_insert_text(bool multiline, std::string_view text)
{
    if (multiline)
        return std::string(text);
    if (text == "\r" || text == "\n" || text == "\r\n")
        return std::nullopt;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else if (text[i] == '\n') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

bool TextInput::edit_alters_protected_range(size_t s, size_t t, std::string_view text) const
{
    for (auto const& [a, b] : *protected_ranges) {
        if (!(s < b && t >= a))
            continue;
        if (s == a || a < t)
            return true;
        // The edit ends right where the range begins: allowed only when the
        // range still starts a line afterwards.
        bool still_starts_line = !text.empty() ? text.back() == '\n'
                                               : (s == 0 || content.rope().text_for_range(s - 1, s) == "\n");
        if (!still_starts_line)
            return true;
    }
    return false;
}

ByteRange TextInput::replace_content_range(size_t start, size_t end, std::string_view text)
{
    if (!content_width_cache)
        return content.replace_range({ start, end }, text);
    if (start > end)
        std::swap(start, end);
    auto const& rope = content.rope();
    size_t rows = size_t(rope.lines()) + 1;
    size_t f = std::min(rows - 1, size_t(rope.offset_to_point(std::min(start, rope.len())).row));
    size_t e = std::min(rows, size_t(rope.offset_to_point(std::min(end, rope.len())).row) + 1);

    auto n = content.replace_range({ start, end }, text);

    auto snapshot = content.snapshot();
    auto const& new_rope = content.rope();
    size_t new_rows = size_t(new_rope.lines()) + 1;
    size_t f2 = std::min(new_rows - 1, size_t(new_rope.offset_to_point(n.start).row));
    size_t e2 = std::min(new_rows, size_t(new_rope.offset_to_point(n.end).row) + 1);
    std::vector<size_t> widths;
    for (size_t i = f2; i < e2; ++i)
        widths.push_back(content_width_line_units(snapshot, i));

    auto& cache = *content_width_cache;
    for (size_t i = f; i < e && i < cache.line_units.size(); ++i) {
        auto it = cache.unit_counts.find(cache.line_units[i]);
        if (it != cache.unit_counts.end() && --it->second == 0)
            cache.unit_counts.erase(it);
    }
    auto first = cache.line_units.begin() + ptrdiff_t(std::min(f, cache.line_units.size()));
    auto last = cache.line_units.begin() + ptrdiff_t(std::min(e, cache.line_units.size()));
    auto at = cache.line_units.erase(first, last);
    cache.line_units.insert(at, widths.begin(), widths.end());
    for (size_t w : widths)
        ++cache.unit_counts[w];
    return n;
}

void TextInput::shift_protected_ranges_for_edit(ByteRange old_range, ByteRange new_range)
{
    auto const& ranges = *protected_ranges;
    if (ranges.empty())
        return;
    for (auto const& [p, q] : ranges) {
        if (old_range.start < q && p < old_range.end) {
            protected_ranges = std::make_shared<std::vector<ByteRange> const>();
            return;
        }
    }
    auto d = ptrdiff_t(new_range.len()) - ptrdiff_t(old_range.len());
    if (d == 0)
        return;
    auto shift = [d](size_t x) {
        if (d < 0)
            return x > size_t(-d) ? x - size_t(-d) : 0;
        return saturating_add(x, size_t(d));
    };
    std::vector<ByteRange> moved;
    for (auto const& r : ranges)
        moved.push_back(r.end <= old_range.start ? r : ByteRange { shift(r.start), shift(r.end) });
    protected_ranges = std::make_shared<std::vector<ByteRange> const>(std::move(moved));
}

void TextInput::mark_wrap_dirty_from_edit(ByteRange old_range, ByteRange new_range)
{
    if (!multiline || !soft_wrap)
        return;
    auto starts = content.snapshot().shared_line_starts();
    size_t m = std::max<size_t>(starts->size(), 1);
    if (wrap.rows_per_line.size() != m) {
        wrap.rows_per_line.resize(m, 1);
        wrap.full_rewrap_needed = true;
        wrap.pending_job.reset();
        wrap.interpolated_patches.clear();
        return;
    }
    auto const& rope = content.rope();
    size_t i = rope.floor_char_boundary(std::min(new_range.start, old_range.start));
    size_t k = rope.floor_char_boundary(std::max({ old_range.end, new_range.end, i }));
    size_t first = std::min(line_of(*starts, i), m - 1);
    size_t end = std::max(std::min(line_of(*starts, k) + 1, m), first + 1);
    wrap.dirty_lines.push_back({ first, end });
}

void TextInput::push_history_snapshot(std::vector<UndoSnapshot>& stack, UndoSnapshot snapshot)
{
    if (!stack.empty() && stack.back() == snapshot)
        return;
    if (stack.size() >= max_history)
        stack.erase(stack.begin());
    stack.push_back(std::move(snapshot));
}

void TextInput::after_edit_layout_reset()
{
    wrap.measured_rows.reset();
    layout.current.reset();
    layout.line_starts.reset();
    clear_shaped_row_caches();
}

void TextInput::reveal(TextInputContext& cx)
{
    interaction.reveal_cursor = true;
    cx.notify();
}

void TextInput::replace_text_in_range(std::optional<std::pair<size_t, size_t>> range16, std::string_view text, TextInputContext& cx)
{
    insert_text(range16, text, cx);
}

std::optional<ByteRange> TextInput::insert_text(std::optional<std::pair<size_t, size_t>> range16, std::string_view text, TextInputContext& cx)
{
    if (read_only)
        return std::nullopt;
    auto sanitized = sanitize_insert_text(multiline, text);
    if (!sanitized)
        return std::nullopt;
    UndoSnapshot before { content, selection.selected_range, selection.selection_reversed };
    ByteRange target = range16 ? range_from_utf16(content, *range16) : selection.marked_range.value_or(selection.selected_range);
    if (target.start > target.end)
        std::swap(target.start, target.end);
    if (edit_alters_protected_range(target.start, target.end, *sanitized))
        return std::nullopt;
    auto n = replace_content_range(target.start, target.end, *sanitized);
    shift_protected_ranges_for_edit(target, n);
    selection.pending_edits.push_back({ target, n });
    mark_wrap_dirty_from_edit(target, n);
    push_history_snapshot(selection.undo_stack, std::move(before));
    selection.selected_range = { n.end, n.end };
    selection.selection_reversed = false;
    selection.marked_range.reset();
    interaction.goal_x.reset();
    interaction.cursor_visible = true;
    after_edit_layout_reset();
    note_text_edit_for_highlights(target, n);
    reveal(cx);
    return n;
}

void TextInput::replace_and_mark_text_in_range(std::optional<std::pair<size_t, size_t>> range16, std::string_view text,
    std::optional<std::pair<size_t, size_t>> selected16, TextInputContext& cx)
{
    auto inserted = insert_text(range16, text, cx);
    if (!inserted)
        return;
    auto sanitized = text_for(*inserted);
    size_t start = inserted->start;
    if (inserted->empty())
        selection.marked_range.reset();
    else
        selection.marked_range = *inserted;
    if (selected16) {
        // The input method's selection counts UTF-16 units within the new text.
        auto units_to_bytes = [&](size_t units) {
            size_t bytes = 0, counted = 0;
            while (bytes < sanitized.size() && counted < units) {
                auto lead = uint8_t(sanitized[bytes]);
                size_t width = char_class::utf8_char_width(lead);
                counted += width == 4 ? 2 : 1;
                bytes += width;
            }
            return start + std::min(bytes, sanitized.size());
        };
        selection.selected_range = { units_to_bytes(selected16->first), units_to_bytes(selected16->second) };
        if (selection.selected_range.start > selection.selected_range.end)
            std::swap(selection.selected_range.start, selection.selected_range.end);
    }
}

void TextInput::replace_utf8_range(ByteRange range, std::string_view text, TextInputContext& cx)
{
    if (read_only)
        return;
    auto sanitized = sanitize_insert_text(multiline, text);
    if (!sanitized)
        return;
    replace_utf8_range_internal_with_view(range, *sanitized, false, cx);
}

ByteRange TextInput::replace_utf8_range_internal_with_view(ByteRange range, std::string_view text, bool preserve, TextInputContext& cx)
{
    UndoSnapshot before { content, selection.selected_range, selection.selection_reversed };
    auto const& rope = content.rope();
    size_t a = rope.floor_char_boundary(range.start), b = rope.floor_char_boundary(range.end);
    ByteRange old_range { std::min(a, b), std::max(a, b) };
    auto n = replace_content_range(old_range.start, old_range.end, text);
    shift_protected_ranges_for_edit(old_range, n);
    push_history_snapshot(selection.undo_stack, std::move(before));
    selection.redo_stack.clear();
    selection.pending_edits.push_back({ old_range, n });
    mark_wrap_dirty_from_edit(old_range, n);
    if (preserve) {
        auto map = [&](size_t x) {
            size_t mapped = x <= old_range.start ? x : x < old_range.end ? n.end : saturating_add(x - old_range.end, n.end);
            return content.rope().floor_char_boundary(mapped);
        };
        size_t s = map(selection.selected_range.start), e = map(selection.selected_range.end);
        selection.selected_range = { std::min(s, e), std::max(s, e) };
    } else {
        selection.selected_range = { n.end, n.end };
        selection.selection_reversed = false;
    }
    selection.marked_range.reset();
    interaction.goal_x.reset();
    interaction.cursor_visible = true;
    after_edit_layout_reset();
    note_text_edit_for_highlights(old_range, n);
    if (!preserve)
        interaction.reveal_cursor = true;
    cx.notify();
    return n;
}

void TextInput::undo(TextInputContext& cx) { step_history(selection.undo_stack, selection.redo_stack, cx); }

void TextInput::redo(TextInputContext& cx) { step_history(selection.redo_stack, selection.undo_stack, cx); }

void TextInput::step_history(std::vector<UndoSnapshot>& from, std::vector<UndoSnapshot>& to, TextInputContext& cx)
{
    if (read_only || from.empty())
        return;
    auto snapshot = std::move(from.back());
    from.pop_back();
    push_history_snapshot(to, { content, selection.selected_range, selection.selection_reversed });
    restore_undo_snapshot(std::move(snapshot), cx);
}

void TextInput::restore_undo_snapshot(UndoSnapshot snapshot, TextInputContext& cx)
{
    auto delta = editing::utf8_edit_delta_between_texts(text(), snapshot.model.snapshot().as_ref());
    content = std::move(snapshot.model);
    protected_ranges = std::make_shared<std::vector<ByteRange> const>();
    if (content_width_cache)
        rebuild_content_width_cache();
    selection.selected_range = snapshot.selected_range;
    selection.selection_reversed = snapshot.selection_reversed;
    selection.marked_range.reset();
    interaction.goal_x.reset();
    interaction.cursor_visible = true;
    interaction.selecting = false;
    interaction.drag_anchor.reset();
    interaction.press.reset();
    invalidate_layout_caches_full();
    if (multiline && soft_wrap)
        wrap.full_rewrap_needed = true;
    if (delta) {
        note_text_edit_for_highlights(delta->old_range, delta->new_range);
        selection.pending_edits.push_back(*delta);
    }
    reveal(cx);
}

std::optional<EditDelta> editing::utf8_edit_delta_between_texts(std::string_view a, std::string_view b)
{
    if (a == b)
        return std::nullopt;
    auto boundary = [](std::string_view t, size_t at) { return at >= t.size() || (uint8_t(t[at]) & 0xc0) != 0x80; };
    size_t p = 0, limit = std::min(a.size(), b.size());
    while (p < limit && a[p] == b[p])
        ++p;
    while (p > 0 && (!boundary(a, p) || !boundary(b, p)))
        --p;
    size_t budget = std::min(a.size() - p, b.size() - p), s = 0;
    while (s < budget && a[a.size() - 1 - s] == b[b.size() - 1 - s])
        ++s;
    while (s > 0 && (!boundary(a, a.size() - s) || !boundary(b, b.size() - s)))
        --s;
    return EditDelta { { p, a.size() - s }, { p, b.size() - s } };
}

std::string_view TextInput::detect_line_ending(std::string_view text)
{
    return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
}

ByteRange TextInput::range_from_utf16(TextModel const& model, std::pair<size_t, size_t> range16)
{
    auto const& rope = model.rope();
    auto convert = [&](size_t units) { return rope.len() == rope.len_utf16() ? std::min(units, rope.len()) : rope.offset_from_utf16(units); };
    return { convert(range16.first), convert(range16.second) };
}

size_t TextInput::offset_to_utf16(TextModel const& model, size_t offset)
{
    auto const& rope = model.rope();
    return rope.len() == rope.len_utf16() ? std::min(offset, rope.len()) : rope.offset_to_utf16(offset);
}

std::pair<size_t, size_t> TextInput::range_to_utf16(TextModel const& model, ByteRange range)
{
    return { offset_to_utf16(model, range.start), offset_to_utf16(model, range.end) };
}

void TextInput::paste(TextInputContext& cx)
{
    if (read_only)
        return;
    auto text = clipboard::read_text(cx.app());
    if (!text)
        return;
    replace_text_in_range(std::nullopt, *text, cx);
}

void TextInput::copy_with_source(CopySource source, TextInputContext& cx)
{
    auto range = selection.selected_range;
    if (range.empty())
        return;
    clipboard::write_text(cx.app(), content.rope().text_for_range(range.start, range.end), source);
}

void HighlightInterpolation::compose(ByteRange old_range, ByteRange new_range)
{
    size_t f = old_range.len(), g = new_range.len();
    if (!edit) {
        edit = Edit { old_range.start, f, g };
    } else {
        auto [s0, o0, n0] = *edit;
        auto d = ptrdiff_t(g) - ptrdiff_t(f);
        size_t o = std::max(saturating_add(s0, n0), old_range.end);
        size_t start = std::min(old_range.start, s0);
        auto sub = [](ptrdiff_t x, size_t y) { return x > ptrdiff_t(y) ? size_t(x - ptrdiff_t(y)) : 0; };
        size_t old_len = sub(ptrdiff_t(o0 + o) - ptrdiff_t(n0), start);
        size_t new_len = sub(ptrdiff_t(o) + d, start);
        edit = Edit { start, old_len, new_len };
    }
    if (edit->old_len == 0 && edit->new_len == 0)
        edit.reset();
}

void TextInput::note_text_edit_for_highlights(ByteRange old_range, ByteRange new_range)
{
    if (!highlight.provider && highlight.static_highlights->empty() && !highlight.superseded)
        return;
    highlight.interpolation.compose(old_range, new_range);
    ++highlight.edit_version;
    if (highlight.superseded) {
        highlight.superseded->interpolation.compose(old_range, new_range);
        ++highlight.superseded->edit_version;
    }
    highlight.interpolated.reset();
    highlight.visible_runs.reset();
}

}
