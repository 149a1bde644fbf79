#include "widget-kit/kit/text_input/text_input.h"

#include "widget-kit/kit/char_class.h"
#include "widget-kit/kit/laid_out_line.h"

#include "toolkit/element/anchored.h"
#include "toolkit/element/canvas.h"
#include "toolkit/element/div.h"
#include "toolkit/element/text_element.h"
#include "toolkit/input/input_handler.h"
#include "toolkit/text/native_text_backend.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace widget_kit {

namespace {

constexpr size_t plain_window_margin_lines = 2;
constexpr float caret_width = 2;
constexpr auto caret_blink_interval = std::chrono::milliseconds(800);

/// The input method's view of a text input: UTF-16 ranges over its text.
class TextInputHandler final : public toolkit::InputHandler {
public:
    explicit TextInputHandler(toolkit::WeakEntity<TextInput> input)
        : m_input(std::move(input))
    {
    }

    std::optional<toolkit::Utf16Selection> selected_text_range(toolkit::Window&, toolkit::App& app) override
    {
        return read(app, [](TextInput& t) {
            auto [start, end] = TextInput::range_to_utf16(t.content, t.selection.selected_range);
            return std::optional(toolkit::Utf16Selection { { start, end }, t.selection.selection_reversed });
        });
    }
    std::optional<toolkit::Utf16Range> marked_text_range(toolkit::Window&, toolkit::App& app) override
    {
        return read(app, [](TextInput& t) -> std::optional<toolkit::Utf16Range> {
            if (!t.selection.marked_range)
                return std::nullopt;
            auto [start, end] = TextInput::range_to_utf16(t.content, *t.selection.marked_range);
            return toolkit::Utf16Range { start, end };
        });
    }
    std::optional<std::string> text_for_range(toolkit::Utf16Range range, toolkit::Window&, toolkit::App& app) override
    {
        return read(app, [&](TextInput& t) {
            auto bytes = TextInput::range_from_utf16(t.content, { range.start, range.end });
            return std::optional(t.content.rope().text_for_range(bytes.start, bytes.end));
        });
    }
    void replace_text_in_range(std::optional<toolkit::Utf16Range> range, std::string_view text, toolkit::Window&, toolkit::App& app) override
    {
        (void)m_input.update(app, [&](TextInput& t, TextInputContext& cx) { t.replace_text_in_range(pair(range), text, cx); });
    }
    void replace_and_mark_text_in_range(std::optional<toolkit::Utf16Range> range, std::string_view text,
        std::optional<toolkit::Utf16Range> selected, toolkit::Window&, toolkit::App& app) override
    {
        (void)m_input.update(app, [&](TextInput& t, TextInputContext& cx) { t.replace_and_mark_text_in_range(pair(range), text, pair(selected), cx); });
    }
    void unmark_text(toolkit::Window&, toolkit::App& app) override
    {
        (void)m_input.update(app, [](TextInput& t, TextInputContext&) { t.unmark_text(); });
    }
    std::optional<Bounds> bounds_for_range(toolkit::Utf16Range range, toolkit::Window&, toolkit::App& app) override
    {
        return read(app, [&](TextInput& t) -> std::optional<Bounds> {
            auto bytes = TextInput::range_from_utf16(t.content, { range.start, range.end });
            auto at = t.hotspot_position(bytes.start);
            if (!at)
                return std::nullopt;
            float lh = t.layout.line_height > 0 ? t.layout.line_height : 16;
            return Bounds { *at, { 1, lh } };
        });
    }
    std::optional<size_t> character_index_for_point(Point point, toolkit::Window&, toolkit::App& app) override
    {
        return read(app, [&](TextInput& t) -> std::optional<size_t> {
            auto index = t.try_index_for_mouse_position(point);
            if (!index)
                return std::nullopt;
            return TextInput::offset_to_utf16(t.content, *index);
        });
    }

private:
    static std::optional<std::pair<size_t, size_t>> pair(std::optional<toolkit::Utf16Range> range)
    {
        if (!range)
            return std::nullopt;
        return std::pair { range->start, range->end };
    }

    template<typename F>
    auto read(toolkit::App& app, F&& fn) -> decltype(fn(std::declval<TextInput&>()))
    {
        auto result = m_input.update(app, [&](TextInput& t, TextInputContext&) { return fn(t); });
        return result ? *result : decltype(fn(std::declval<TextInput&>())) {};
    }

    toolkit::WeakEntity<TextInput> m_input;
};

/// One row of the context menu, named after its label.
toolkit::Div context_menu_entry_row(char const* label, std::string hint, bool disabled, TextInputStyle const& style)
{
    auto placeholder = style.placeholder_color.with_alpha(std::clamp(style.placeholder_color.a, 0.0f, 1.0f));
    auto row = toolkit::div()
                   .id(toolkit::ElementId(std::string("text-input-menu-") + label))
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .w_full()
                   .h(toolkit::px(24))
                   .px(toolkit::rems(0.5f))
                   .gap(toolkit::rems(0.5f))
                   .rounded(toolkit::px(2))
                   .text_size(toolkit::rems(0.875f))
                   .child(toolkit::text(label))
                   .child(toolkit::div().text_size(toolkit::rems(0.75f)).font_family("Lilex").text_color(placeholder).child(toolkit::text(std::move(hint))));
    if (disabled)
        return std::move(row).text_color(placeholder).cursor(toolkit::CursorStyle::Arrow);
    auto selection = style.selection_color;
    return std::move(row).cursor(toolkit::CursorStyle::PointingHand).hover([selection](toolkit::StyleRefinement s) { return std::move(s).bg(selection); });
}

/// What the prepaint hands to the paint: the lines to draw and where.
struct TextPaintState {
    Bounds bounds;
    float line_height = 16;
};

/// A logical line wrapped at a width by the window's text backend (the
/// headless backend breaks rows every so many characters of its fixed advance).
class BackendWrappedLine final : public LaidOutWrappedLine {
public:
    BackendWrappedLine(toolkit::Window& window, std::string text, std::vector<toolkit::TextRun> runs, toolkit::TextStyle const& style, float width)
        : m_text(std::move(text))
        , m_width(std::max(width, 1.0f))
        , m_advance(style.font_size * 0.5f)
    {
        auto wrapping = style;
        wrapping.white_space = toolkit::WhiteSpace::Normal;
        if (auto* native = dynamic_cast<toolkit::NativeTextBackend*>(&window.text_backend())) {
            auto layout = native->layout_runs(m_text, std::move(runs), wrapping, m_width);
            m_native = std::static_pointer_cast<toolkit::NativeTextLayout>(layout);
            m_layout = layout;
            if (!m_native->lines().empty() && m_native->lines().front().layout)
                m_wrapped = m_native->lines().front().layout;
        } else {
            m_layout = window.text_backend().layout_text(m_text, wrapping, m_width);
            m_per_row = std::max<size_t>(1, size_t(m_width / std::max(m_advance, 0.01f)));
        }
    }

    size_t len() const override { return m_text.size(); }
    size_t row_count() const override { return m_wrapped ? m_wrapped->wrap_boundaries.size() + 1 : std::max<size_t>(1, (characters() + m_per_row - 1) / std::max<size_t>(m_per_row, 1)); }

    std::vector<size_t> wrap_starts() const override
    {
        if (m_wrapped) {
            auto starts = m_wrapped->row_start_indices();
            if (!starts.empty())
                starts.erase(starts.begin());
            return starts;
        }
        std::vector<size_t> starts;
        size_t count = 0;
        for (size_t at = 0; at < m_text.size(); ++count) {
            if (count > 0 && count % m_per_row == 0)
                starts.push_back(at);
            char_class::next_char(m_text, at);
        }
        return starts;
    }

    std::optional<Point> position_for_index(size_t index, float line_height) const override
    {
        index = std::min(index, m_text.size());
        if (m_native)
            return m_native->position_for_index(index, m_width);
        size_t k = char_class::chars_before(m_text, index);
        size_t row = k / m_per_row, column = k % m_per_row;
        if (k > 0 && column == 0 && index == m_text.size()) {
            --row; // the caret after a full last row stays on it
            column = m_per_row;
        }
        return Point { float(column) * m_advance, float(row) * line_height };
    }

    size_t index_for_position(Point position, float line_height) const override
    {
        if (m_native)
            return std::min(m_native->index_for_position({ std::max(position.x, 0.0f), std::max(position.y, 0.0f) }, m_width).value_or(m_text.size()), m_text.size());
        size_t row = size_t(std::max(0.0f, std::floor(position.y / line_height)));
        size_t column = std::min(m_per_row, size_t(std::max(0.0f, std::round(position.x / m_advance))));
        size_t wanted = row * m_per_row + column, count = 0, at = 0;
        while (at < m_text.size() && count < wanted) {
            char_class::next_char(m_text, at);
            ++count;
        }
        return at;
    }

    void paint(Point origin, float line_height, toolkit::Window& window) const override
    {
        m_layout->paint(Bounds { origin, { m_width, float(row_count()) * line_height } }, window);
    }

private:
    size_t characters() const { return char_class::chars_before(m_text, m_text.size()); }

    std::string m_text;
    float m_width;
    float m_advance;
    size_t m_per_row = 1;
    std::shared_ptr<toolkit::TextLayout> m_layout;
    std::shared_ptr<toolkit::NativeTextLayout> m_native;
    std::shared_ptr<toolkit::WrappedLineLayout const> m_wrapped;
};

/// The runs of a line over its shaping text, with this frame's highlights.
std::vector<toolkit::TextRun> line_runs(size_t line_start, std::string const& text, toolkit::TextStyle const& style, SharedHighlights const& highlights)
{
    return highlight::runs_for_line(toolkit::font_for_style(style), toolkit::text_color(style.color), line_start, text.size(),
        highlights ? highlights.get() : nullptr);
}

/// The highlights the frame shows: one choice for the band around the lines in view.
SharedHighlights frame_highlights(TextInput& t, std::vector<size_t> const& starts, float top, float bottom, float line_height, TextInputContext& cx)
{
    auto band = TextInput::highlight_band(starts, t.content.len(), top, bottom, line_height);
    return t.highlights_for_range(band.start, band.end, cx);
}

void lay_out_plain(TextInput& t, Bounds bounds, float visible_top, float visible_bottom, toolkit::TextStyle style, toolkit::Window& window, TextInputContext& cx)
{
    auto snapshot = t.content.snapshot();
    auto starts = snapshot.shared_line_starts();
    size_t count = starts->size();
    size_t first = 0, end = count;
    if (t.multiline) {
        first = std::min(count, size_t(visible_top / style.line_height));
        end = std::min(count, size_t(visible_bottom / style.line_height) + plain_window_margin_lines + 1);
    }
    LineTextSource source { snapshot.as_ref(), starts.get() };
    style.white_space = toolkit::WhiteSpace::NoWrap;
    SharedHighlights highlights;
    std::shared_ptr<VisibleWindowTextRuns const> window_runs;
    auto shape = [&](size_t line) -> SharedLine {
        ShapedRowCacheKey key { line, int32_t(std::lround(style.font_size)) };
        if (auto it = t.layout.shaped_rows.find(key); it != t.layout.shaped_rows.end())
            return it->second;
        if (!highlights) {
            highlights = frame_highlights(t, *starts, visible_top, visible_bottom, style.line_height, cx);
            window_runs = t.streamed_highlight_runs_for_visible_window(source, first, end, toolkit::font_for_style(style),
                toolkit::text_color(style.color), highlights);
        }
        auto text = shaping::build_shaping_text(source.line_text(line));
        // A secret is drawn as one star per byte: the same length keeps every byte index of the caret and selection valid.
        if (t.masked)
            text.assign(text.size(), '*');
        std::vector<toolkit::TextRun> runs;
        if (window_runs && line >= first && line < end) {
            auto const& offsets = window_runs->line_run_offsets;
            runs.assign(window_runs->runs.begin() + ptrdiff_t(offsets[line - first]), window_runs->runs.begin() + ptrdiff_t(offsets[line - first + 1]));
        } else {
            runs = line_runs((*starts)[line], text, style, highlights);
        }
        SharedLine shaped = shape_laid_out_line(window, std::move(text), std::move(runs), style);
        t.layout.shaped_rows.insert_or_assign(key, shaped);
        if (t.layout.shaped_rows.size() > 8192)
            t.layout.shaped_rows.clear();
        return shaped;
    };
    PlainLineLayouts plain;
    plain.line_count = count;
    plain.first_line = first;
    for (size_t line = first; line < end; ++line)
        plain.lines.push_back(shape(line));
    size_t caret_line = size_t(t.content.rope().offset_to_point(t.cursor_offset()).row);
    if (caret_line < first || caret_line >= end) {
        plain.extra_line = caret_line;
        plain.extra_layout = shape(caret_line);
    }
    // Keep the caret in view: scroll the unwrapped lines sideways when it
    // would leave the box, and never further than the caret's line needs.
    if (auto const* caret_shape = caret_line >= first && caret_line < end ? plain.lines[caret_line - first].get() : plain.extra_layout.get()) {
        float width = std::max(bounds.size.width, 1.0f);
        size_t local = t.cursor_offset() - std::min(t.cursor_offset(), (*starts)[caret_line]);
        float caret_x = caret_shape->x_for_index(std::min(local, caret_shape->len()));
        if (t.interaction.reveal_cursor) {
            if (caret_x - t.layout.scroll_x > width - caret_width)
                t.layout.scroll_x = caret_x - width + caret_width;
            else if (caret_x < t.layout.scroll_x)
                t.layout.scroll_x = caret_x;
            t.interaction.reveal_cursor = false;
        }
        t.layout.scroll_x = std::clamp(t.layout.scroll_x, 0.0f, std::max(0.0f, caret_shape->width() + caret_width - width));
    }
    t.layout.current = std::move(plain);
    t.layout.line_starts = starts;
}

/// A read-only single line fitted to the width with an ellipsis.
void lay_out_truncated(TextInput& t, Bounds bounds, toolkit::TextStyle style, toolkit::Window& window, TextInputContext& cx)
{
    auto snapshot = t.content.snapshot();
    auto starts = snapshot.shared_line_starts();
    std::string_view text = snapshot.as_ref();
    auto highlights = frame_highlights(t, *starts, 0, bounds.size.height, style.line_height, cx);
    TruncationRequest request;
    request.text = foundation::SharedString(text);
    request.max_width = std::max(bounds.size.width, 0.0f);
    request.mode = *t.truncation;
    if (highlights)
        request.highlights = *highlights;
    t.layout.current = TruncatedInputLayout { shape_truncated_line_cached_with_path_anchor(window, style, request) };
    t.layout.line_starts = starts;
    t.layout.scroll_x = 0;
}

void lay_out_wrapped(TextInput& t, Bounds bounds, float visible_top, float visible_bottom, toolkit::TextStyle const& style,
    toolkit::Window& window, TextInputContext& cx)
{
    auto snapshot = t.content.snapshot();
    auto starts = snapshot.shared_line_starts();
    auto& wrap = t.wrap;
    auto job_before = wrap.pending_job;
    t.maybe_recompute_wrap_rows(snapshot.as_shared_string(), starts, bounds.size.width, style.font_size, cx);
    auto [width_key, columns] = wrap::wrap_width_key_and_columns(bounds.size.width, style.font_size);
    size_t count = starts->size();
    // Corrections made while a job started in an earlier frame runs are kept as patches.
    bool patching = wrap.pending_job && job_before && wrap.pending_job->generation == job_before->generation
        && wrap.pending_job->width_key == width_key && wrap.pending_job->line_count == count;
    auto store_rows = [&](size_t line, size_t rows) {
        size_t old = std::max<size_t>(wrap.rows_per_line[line], 1);
        if (rows == old)
            return;
        wrap.rows_per_line[line] = rows;
        if (patching)
            t.push_interpolated_wrap_patch(width_key, line, old, rows);
    };

    LineTextSource source { snapshot.as_ref(), starts.get() };
    // Lines edited since the last frame: re-estimated one by one, unless too many.
    auto dirty = std::exchange(wrap.dirty_lines, {});
    std::erase_if(dirty, [&](ByteRange& r) {
        r.end = std::min(r.end, count);
        return r.start >= r.end;
    });
    std::sort(dirty.begin(), dirty.end(), [](ByteRange a, ByteRange b) { return a.start < b.start; });
    std::vector<ByteRange> merged;
    for (auto r : dirty) {
        if (!merged.empty() && r.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    size_t covered = 0;
    for (auto r : merged)
        covered += r.len();
    if (covered > 128)
        wrap.full_rewrap_needed = true;
    else
        for (auto r : merged)
            for (size_t line = r.start; line < r.end; ++line)
                store_rows(line, wrap::estimate_wrap_rows_for_line(source.line_text(line), columns));

    // The lines in view are shaped and their exact rows replace the estimates.
    auto tops = wrap::line_tops_for_rows(wrap.rows_per_line, style.line_height);
    auto [first, end] = wrap::visible_wrapped_line_range(tops, count, style.line_height, visible_top, visible_bottom);
    WrappedLayouts wrapped;
    wrapped.first_line = first;
    // The band is counted in logical lines here, whatever their rows.
    auto highlights = frame_highlights(t, *starts, float(first) * style.line_height, float(end) * style.line_height, style.line_height, cx);
    for (size_t line = first; line < end; ++line) {
        auto text = shaping::build_shaping_text(source.line_text(line));
        auto runs = line_runs((*starts)[line], text, style, highlights);
        auto shaped = std::make_shared<BackendWrappedLine>(window, std::move(text), std::move(runs), style, bounds.size.width);
        store_rows(line, shaped->row_count());
        wrapped.lines.push_back(std::move(shaped));
    }
    wrapped.line_tops = wrap::line_tops_for_rows(wrap.rows_per_line, style.line_height);
    wrapped.line_rows = wrap.rows_per_line;
    size_t total = 0;
    for (size_t rows : wrap.rows_per_line)
        total += std::max<size_t>(rows, 1);
    // The element's height came from the table before this frame's corrections.
    if (!wrap.measured_rows || wrap.measured_rows->first != total)
        cx.notify();
    wrap.measured_rows = std::pair { total, bounds.size.width };
    t.layout.current = std::move(wrapped);
    t.layout.line_starts = starts;
}

/// Selection, text, marked text and caret, from the layout of the last prepaint.
void paint_text(TextInput const& t, TextPaintState const& state, bool focused, toolkit::Window& window)
{
    float lh = state.line_height;
    auto paint_rect = [&](float x0, float x1, float y, float h, Rgba color) {
        toolkit::Quad quad;
        quad.bounds = { { std::min(x0, x1), y }, { std::abs(x1 - x0), h } };
        quad.background = toolkit::Background::solid(color);
        window.paint_quad(quad);
    };
    auto const& starts = *t.layout.line_starts;
    auto const sel = t.selection.selected_range;
    Point origin = state.bounds.origin;
    if (t.content.len() == 0 && !t.placeholder.empty()) {
        auto style = window.text_style();
        style.color = t.style.placeholder_color;
        window.text_backend().layout_text(t.placeholder.view(), style, std::nullopt)->paint(Bounds { origin, { state.bounds.size.width, lh } }, window);
    }
    if (auto const* wrapped = std::get_if<WrappedLayouts>(&*t.layout.current)) {
        for (size_t i = 0; i < wrapped->lines.size(); ++i) {
            size_t line = wrapped->first_line + i;
            auto const& shaped = *wrapped->lines[i];
            float top = origin.y + wrapped->line_tops[line];
            size_t start = starts[line];
            if (!sel.empty() && sel.start <= start + shaped.len() && sel.end >= start) {
                auto rows = shaped.wrap_starts();
                rows.insert(rows.begin(), 0);
                for (size_t r = 0; r < rows.size(); ++r) {
                    size_t row_start = rows[r], row_end = r + 1 < rows.size() ? rows[r + 1] : shaped.len();
                    size_t a = std::max(sel.start, start + row_start), b = std::min(sel.end, start + row_end);
                    if (a > b || (a == b && sel.end <= start + row_end))
                        continue;
                    float x0 = shaped.position_for_index(a - start, lh).value_or(Point {}).x;
                    bool to_edge = sel.end > start + row_end;
                    float x1 = to_edge ? state.bounds.size.width : shaped.position_for_index(b - start, lh).value_or(Point {}).x;
                    paint_rect(origin.x + x0, origin.x + x1, top + float(r) * lh, lh, t.style.selection_color);
                }
            }
            shaped.paint({ origin.x, top }, lh, window);
        }
    } else if (auto const* truncated = std::get_if<TruncatedInputLayout>(&*t.layout.current)) {
        auto const& line = *truncated->line;
        if (!sel.empty()) {
            float a = truncated_line_x_for_source_offset(*line.projection, *line.line, sel.start);
            float b = truncated_line_x_for_source_offset(*line.projection, *line.line, sel.end);
            // A selection touching elided text covers the whole ellipsis.
            for (auto const& s : line.projection->segments) {
                if (s.kind != ProjectionSegment::Kind::Ellipsis || sel.end < s.source.start || sel.start > s.source.end)
                    continue;
                a = std::min(a, line.line->x_for_index(s.display.start));
                b = std::max(b, s.display.end >= line.line->len() ? line.line->width() : line.line->x_for_index(s.display.end));
            }
            paint_rect(origin.x + a, origin.x + b, origin.y, lh, t.style.selection_color);
        }
        line.line->paint(origin, lh, window);
    } else {
        auto const& plain = std::get<PlainLineLayouts>(*t.layout.current);
        auto each_line = [&](auto&& fn) {
            for (size_t i = 0; i < plain.lines.size(); ++i)
                fn(plain.first_line + i, *plain.lines[i]);
            if (plain.extra_line && plain.extra_layout)
                fn(*plain.extra_line, *plain.extra_layout);
        };
        float x0 = origin.x - t.layout.scroll_x;
        auto line_top = [&](size_t line) { return origin.y + float(line) * lh; };
        each_line([&](size_t line, LaidOutLine const& shaped) {
            size_t start = starts[line];
            size_t end = start + shaped.len();
            if (sel.empty() || sel.end < start || sel.start > end)
                return;
            float a = shaped.x_for_index(std::max(sel.start, start) - start);
            float b = sel.end > end ? shaped.width() + lh / 3 : shaped.x_for_index(sel.end - start);
            paint_rect(x0 + a, x0 + b, line_top(line), lh, t.style.selection_color);
        });
        each_line([&](size_t line, LaidOutLine const& shaped) { shaped.paint({ x0, line_top(line) }, lh, window); });
    }
    if (auto marked = t.selection.marked_range) {
        auto at = t.hotspot_position(marked->start);
        auto end = t.hotspot_position(marked->end);
        if (at && end && end->y == at->y)
            window.paint_underline({ at->x, at->y + lh - 2 }, end->x - at->x, toolkit::TextUnderlineStyle { 1.5f, t.style.cursor_color, false }, t.style.cursor_color);
    }
    if (focused && sel.empty() && t.interaction.cursor_visible)
        if (auto at = t.hotspot_position(t.cursor_offset()))
            paint_rect(at->x, at->x + caret_width, at->y + 2, lh - 4, t.style.cursor_color);
}

toolkit::Rgba to_rgba(Rgba c) { return c; }

}

toolkit::AnyElement TextInput::render(toolkit::Window& window, TextInputContext& cx)
{
    auto weak = cx.weak_entity();
    bool focused = window.is_focused(focus_handle);
    if (focused != interaction.was_focused) {
        interaction.cursor_visible = true;
        if (focused)
            start_caret_blink(cx);
        else
            interaction.blink_task.reset();
    }
    interaction.was_focused = focused;
    auto const& inherited = window.text_style();
    float line_height = line_height_override.value_or(window.line_height());
    size_t lines = size_t(content.rope().lines()) + 1;
    // Soft-wrapped inputs are as tall as their row table says (estimates for
    // lines not yet shown, exact rows for lines shaped so far).
    size_t visual_rows = lines;
    if (multiline && soft_wrap && wrap.rows_per_line.size() == lines) {
        visual_rows = 0;
        for (size_t r : wrap.rows_per_line)
            visual_rows += std::max<size_t>(r, 1);
    }
    size_t rows = multiline ? std::max<size_t>({ visual_rows, min_rows, 1 }) : 1;

    auto run = [weak](TextInputCommand command) {
        return [weak, command](auto const&, toolkit::Window&, toolkit::App& app) {
            (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) { t.run_command(command, cx); });
        };
    };

    // The text area: laid out here each frame, painted from the layout.
    auto text_area = toolkit::canvas<TextPaintState>(
        [weak, line_height, inherited](Bounds bounds, toolkit::Window& window, toolkit::App& app) {
            (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) {
                auto style = inherited;
                style.color = t.style.text_color;
                style.line_height = line_height;
                // The band of the text area the window shows.
                float visible_top = std::max(0.0f, -bounds.origin.y);
                float visible_bottom = std::max(visible_top, window.bounds().size.height - bounds.origin.y);
                if (!t.multiline && t.read_only && t.truncation && !t.masked && t.content.len() > 0)
                    lay_out_truncated(t, bounds, style, window, cx);
                else if (t.multiline && t.soft_wrap)
                    lay_out_wrapped(t, bounds, visible_top, visible_bottom, style, window, cx);
                else
                    lay_out_plain(t, bounds, visible_top, visible_bottom, style, window, cx);
                t.layout.bounds = bounds;
                t.layout.line_height = line_height;
            });
            return TextPaintState { bounds, line_height };
        },
        [weak, focused](Bounds, TextPaintState state, toolkit::Window& window, toolkit::App& app) {
            auto input = weak.upgrade();
            if (!input)
                return;
            TextInput const& t = input->read(app);
            if (focused)
                window.handle_input(t.focus_handle, std::make_shared<TextInputHandler>(weak));
            if (t.layout.current)
                paint_text(t, state, focused, window);
        });
    text_area.style().width = toolkit::relative(1);
    text_area.style().height = toolkit::px(float(rows) * line_height);

    auto root = toolkit::div()
                    .id(toolkit::ElementId("text-input", uint64_t(cx.entity_id())))
                    .key_context(std::string(text_input_key_context))
                    .track_focus(focus_handle)
                    .w_full()
                    .flex_row()
                    .items_center()
                    .cursor(toolkit::CursorStyle::IBeam)
                    .overflow_hidden()
                    .on_mouse_down(toolkit::MouseButton::Left,
                        [weak, focus = focus_handle](toolkit::MouseDownEvent const& e, toolkit::Window& window, toolkit::App& app) {
                            window.focus(focus);
                            (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) {
                                t.interaction.context_menu.reset();
                                auto index = t.try_index_for_mouse_position(e.position);
                                if (!index)
                                    return;
                                if (e.click_count == 2) {
                                    auto token = text_selection::token_range_for_offset(t.text(), *index);
                                    t.set_selected_range(token, false, cx);
                                    return;
                                }
                                if (e.modifiers.shift) {
                                    t.move_to(*index, true, cx);
                                } else {
                                    t.set_cursor_offset(*index, cx);
                                }
                                t.interaction.drag_anchor = t.selection.selection_reversed ? t.selection.selected_range.end : t.selection.selected_range.start;
                                t.interaction.selecting = true;
                            });
                        })
                    .on_mouse_down(toolkit::MouseButton::Right,
                        [weak, focus = focus_handle](toolkit::MouseDownEvent const& e, toolkit::Window& window, toolkit::App& app) {
                            window.focus(focus);
                            bool paste_enabled = clipboard::read_text(app).has_value();
                            (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) {
                                auto index = t.try_index_for_mouse_position(e.position);
                                auto const sel = t.selection.selected_range;
                                bool inside_selection = index && !sel.empty() && *index >= sel.start && *index <= sel.end;
                                if (index && !inside_selection)
                                    t.set_cursor_offset(*index, cx);
                                t.interaction.context_menu = ContextMenuState { e.position, paste_enabled };
                                cx.notify();
                            });
                        })
                    .on_mouse_move([weak](toolkit::MouseMoveEvent const& e, toolkit::Window&, toolkit::App& app) {
                        (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) {
                            if (!t.interaction.selecting || e.pressed_button != toolkit::MouseButton::Left)
                                return;
                            if (auto index = t.try_index_for_mouse_position(e.position))
                                t.select_mouse_to_index(*index, cx);
                        });
                    })
                    .on_mouse_up(toolkit::MouseButton::Left, [weak](toolkit::MouseUpEvent const&, toolkit::Window&, toolkit::App& app) {
                        (void)weak.update(app, [](TextInput& t, TextInputContext&) { t.interaction.selecting = false; });
                    })
                    .on_key_down([weak](toolkit::KeyDownEvent const& e, toolkit::Window&, toolkit::App& app) {
                        // Typed characters arrive as text input; Escape and Tab are only noted for the owner.
                        if (e.keystroke.key == "escape" || e.keystroke.key == "tab")
                            (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) {
                                (e.keystroke.key == "escape" ? t.interaction.escape_pressed : t.interaction.tab_pressed) = true;
                                cx.notify();
                            });
                    })
                    .child(std::move(text_area));
    // The builders change the box in place and hand it back; the result is not
    // assigned to itself (a self-move would empty it).
#define QUILLMERE_TEXT_INPUT_HANDLER(name) std::move(root).on_action<text_input::name>(run(TextInputCommand::name));
    QUILLMERE_TEXT_INPUT_ACTIONS(QUILLMERE_TEXT_INPUT_HANDLER)
#undef QUILLMERE_TEXT_INPUT_HANDLER

    if (interaction.context_menu)
        std::move(root).child(render_context_menu(weak));

    if (!chromeless) {
        float padding_y = multiline ? padding_y_override.value_or(8) : 4;
        // The height is set outright: the box holds exactly its rows.
        std::move(root)
                   .min_h(toolkit::px(float(rows) * line_height + 2 * padding_y + 2))
                   .bg(to_rgba(style.background))
                   .border(1)
                   .border_color(to_rgba(focused ? style.border_focused : style.border))
                   .hover([border = style.border_hover, focused](toolkit::StyleRefinement s) {
                       return focused ? std::move(s) : std::move(s).with_border_color(border);
                   })
                   .rounded(toolkit::px(style.corner_radius))
                   .px(toolkit::px(8))
                   .py(toolkit::px(padding_y));
    }
    return toolkit::into_any(std::move(root));
}

}

namespace widget_kit {

toolkit::AnyElement TextInput::render_context_menu(toolkit::WeakEntity<TextInput> weak)
{
    struct Row {
        char const* label;
        char const* hint;
        bool disabled;
        void (*run)(TextInput&, TextInputContext&);
    };
    auto const sel = selection.selected_range;
    bool paste_enabled = interaction.context_menu->paste_enabled;
    auto delete_selection = [](TextInput& t, TextInputContext& cx) {
        if (!t.selection.selected_range.empty() && !t.read_only)
            t.replace_text_in_range(std::nullopt, "", cx);
    };
    Row const rows[] = {
        { "Undo", "Ctrl+Z", read_only || selection.undo_stack.empty(), [](TextInput& t, TextInputContext& cx) { t.undo(cx); } },
        { "Redo", "Ctrl+Shift+Z", read_only || selection.redo_stack.empty(), [](TextInput& t, TextInputContext& cx) { t.redo(cx); } },
        { "Cut", "Ctrl+X", sel.empty() || read_only,
            [](TextInput& t, TextInputContext& cx) {
                if (t.selection.selected_range.empty())
                    return;
                t.copy_with_source(CopySource::TextInputContextMenu, cx);
                if (!t.read_only)
                    t.replace_text_in_range(std::nullopt, "", cx);
            } },
        { "Copy", "Ctrl+C", sel.empty(), [](TextInput& t, TextInputContext& cx) { t.copy_with_source(CopySource::TextInputContextMenu, cx); } },
        { "Paste", "Ctrl+V", read_only || !paste_enabled, [](TextInput& t, TextInputContext& cx) { t.paste(cx); } },
        { "Delete", "Del", sel.empty() || read_only, delete_selection },
        { "Select all", "Ctrl+A", content.len() == 0,
            [](TextInput& t, TextInputContext& cx) {
                t.interaction.goal_x.reset();
                t.selection.selected_range = { 0, 0 };
                t.selection.selection_reversed = false;
                t.interaction.cursor_visible = true;
                cx.notify();
                t.selection.selected_range.end = t.content.rope().floor_char_boundary(t.content.len());
                t.interaction.goal_x.reset();
                t.interaction.cursor_visible = true;
                cx.notify();
            } },
    };
    auto menu = toolkit::div()
                    .id("text-input-menu")
                    .w(toolkit::px(200))
                    .flex_col()
                    .p(toolkit::px(4))
                    .bg(style.background)
                    .border(1)
                    .border_color(style.border)
                    .rounded(toolkit::px(style.corner_radius))
                    .text_color(style.text_color)
                    .occlude()
                    // A click on the padding or a disabled row must not reach the text below.
                    .on_mouse_down(toolkit::MouseButton::Left, [](toolkit::MouseDownEvent const&, toolkit::Window& w, toolkit::App&) { w.stop_propagation(); });
    for (auto const& row : rows) {
        auto entry = context_menu_entry_row(row.label, row.hint, row.disabled, style);
        if (!row.disabled)
            std::move(entry).on_mouse_down(toolkit::MouseButton::Left, [weak, run = row.run](toolkit::MouseDownEvent const&, toolkit::Window& w, toolkit::App& app) {
                w.stop_propagation();
                (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) {
                    t.interaction.context_menu.reset();
                    run(t, cx);
                    cx.notify();
                });
            });
        std::move(menu).child(std::move(entry));
    }
    return toolkit::into_any(
        toolkit::deferred(toolkit::anchored().position(interaction.context_menu->position).child(std::move(menu))).priority(10000));
}

}

namespace widget_kit {

void TextInput::start_caret_blink(TextInputContext& cx)
{
    // Each tick flips the caret and schedules the next while the input lives.
    auto tick = std::make_shared<std::function<void(toolkit::App&)>>();
    *tick = [weak = cx.weak_entity(), tick_ref = std::weak_ptr(tick)](toolkit::App& app) {
        (void)weak.update(app, [&](TextInput& t, TextInputContext& cx) {
            t.interaction.cursor_visible = !t.interaction.cursor_visible;
            cx.notify();
            if (auto next = tick_ref.lock())
                t.interaction.blink_task = app.timer(caret_blink_interval, [next](toolkit::App& a) { (*next)(a); });
        });
    };
    interaction.blink_task = cx.app().timer(caret_blink_interval, [tick](toolkit::App& app) { (*tick)(app); });
}

}
