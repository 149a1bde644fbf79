#include "widget-kit/kit/text_runs.h"

#include "foundation/util/fnv1a.h"

#include "toolkit/text/native_text_backend.h"

#include <algorithm>
#include <bit>

namespace widget_kit {

void sort_highlights(HighlightList& list)
{
    std::stable_sort(list.begin(), list.end(), [](Highlight const& a, Highlight const& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
}

HighlightCursor HighlightCursor::new_at_offset(HighlightList const& list, size_t p)
{
    HighlightCursor cursor;
    cursor.m_list = &list;
    cursor.m_next = size_t(std::partition_point(list.begin(), list.end(), [p](Highlight const& h) { return h.start < p; }) - list.begin());
    // Highlights that start before p and still cover it, found walking back;
    // stacked in start order so the latest-starting one styles, as it would
    // had the walk come from the start of the list.
    for (size_t i = cursor.m_next; i > 0; --i) {
        auto const& h = list[i - 1];
        if (h.end <= p)
            break;
        cursor.m_active.push_back({ &h.style, h.end });
    }
    std::reverse(cursor.m_active.begin(), cursor.m_active.end());
    return cursor;
}

void HighlightCursor::advance_to_line_start(size_t q)
{
    std::erase_if(m_active, [q](Active const& a) { return a.end <= q; });
    auto const& list = *m_list;
    while (m_next < list.size() && list[m_next].start < q) {
        if (list[m_next].end > q)
            m_active.push_back({ &list[m_next].style, list[m_next].end });
        ++m_next;
    }
}

void HighlightCursor::append_line_runs(size_t line_start, size_t len, toolkit::Font const& font, toolkit::TextColor color,
    std::vector<toolkit::TextRun>& out)
{
    auto const& list = *m_list;
    size_t end = line_start + len;
    size_t v = line_start;
    while (v < end) {
        size_t boundary = end;
        while (m_next < list.size()) {
            auto const& h = list[m_next];
            if (h.end <= v) {
                ++m_next;
            } else if (h.start <= v) {
                m_active.push_back({ &h.style, h.end });
                ++m_next;
            } else {
                boundary = std::min(h.start, end);
                break;
            }
        }
        HighlightStyle const* style = nullptr;
        if (!m_active.empty()) {
            style = m_active.back().style;
            boundary = std::min(boundary, m_active.back().end);
        }
        size_t w = boundary > v ? boundary : std::min(v + 1, end);
        auto run_color = color;
        out.push_back(highlight::text_run_for_style(font, run_color, w - v, style));
        std::erase_if(m_active, [w](Active const& a) { return a.end <= w; });
        v = w;
    }
}

namespace highlight {

toolkit::TextRun text_run_for_style(toolkit::Font const& font, toolkit::TextColor& color, size_t len, HighlightStyle const* style)
{
    toolkit::TextRun run;
    run.len = len;
    run.font = font;
    if (style) {
        if (style->font_weight)
            run.font.weight = *style->font_weight;
        if (style->font_style)
            run.font.style = *style->font_style;
        if (style->color)
            color = *style->color;
        if (style->fade_out)
            color.a *= std::clamp(1.0f - *style->fade_out, 0.0f, 1.0f);
        run.background_color = style->background_color;
        run.underline = style->underline;
        run.strikethrough = style->strikethrough;
    }
    run.color = color;
    return run;
}

std::vector<toolkit::TextRun> runs_for_line(toolkit::Font const& font, toolkit::TextColor color, size_t line_start, size_t len,
    HighlightList const* highlights)
{
    std::vector<toolkit::TextRun> runs;
    if (len == 0)
        return runs;
    if (!highlights) {
        runs.push_back(text_run_for_style(font, color, len, nullptr));
        return runs;
    }
    auto cursor = HighlightCursor::new_at_offset(*highlights, line_start);
    cursor.advance_to_line_start(line_start);
    cursor.append_line_runs(line_start, len, font, color, runs);
    return runs;
}

}

namespace text_runs {

bool highlights_are_clean(std::string_view text, HighlightList const& list)
{
    size_t t = text.size();
    auto boundary = [&](size_t at) { return at == 0 || at >= t || (uint8_t(text[at]) & 0xc0) != 0x80; };
    size_t p = 0;
    for (auto const& h : list) {
        if (!(p <= h.start && h.start < h.end && h.end <= t && boundary(h.start) && boundary(h.end)))
            return false;
        p = h.end;
    }
    return true;
}

void sanitize_highlights(std::string_view text, HighlightList& list)
{
    if (highlights_are_clean(text, list))
        return;
    size_t t = text.size();
    auto boundary = [&](size_t at) { return at == 0 || at >= t || (uint8_t(text[at]) & 0xc0) != 0x80; };
    HighlightList moved;
    for (auto const& h : list) {
        size_t e = std::min(h.end, t);
        if (h.start >= e)
            continue;
        size_t start = h.start;
        while (start > 0 && !boundary(start))
            --start;
        size_t end = h.end;
        if (end < t) {
            while (end < t && !boundary(end))
                ++end;
        } else {
            end = t;
        }
        if (start < end)
            moved.push_back({ start, end, h.style });
    }
    sort_highlights(moved);
    list.clear();
    size_t p = 0;
    for (auto& h : moved) {
        h.start = std::max(h.start, p);
        if (h.start < h.end) {
            p = h.end;
            list.push_back(std::move(h));
        }
    }
}

uint64_t hash_highlight_style(HighlightStyle const& s, uint64_t seed)
{
    uint64_t hash = seed ^ foundation::fnv1a_offset;
    auto word = [&](uint64_t v) { hash = foundation::fnv1a(std::string_view(reinterpret_cast<char const*>(&v), sizeof v), hash); };
    auto color = [&](toolkit::TextColor const& c) {
        for (float f : { c.r, c.g, c.b, c.a })
            word(std::bit_cast<uint32_t>(f));
    };
    auto optional_color = [&](std::optional<toolkit::TextColor> const& c) {
        word(c ? 1 : 0);
        if (c)
            color(*c);
    };
    optional_color(s.color);
    word(s.font_weight ? 1 : 0);
    if (s.font_weight)
        word(std::bit_cast<uint32_t>(s.font_weight->value));
    word(s.font_style ? 1 : 0);
    if (s.font_style)
        word(uint64_t(*s.font_style));
    optional_color(s.background_color);
    word(s.underline ? 1 : 0);
    if (s.underline) {
        word(std::bit_cast<uint32_t>(s.underline->thickness));
        optional_color(s.underline->color);
        word(s.underline->wavy);
    }
    word(s.strikethrough ? 1 : 0);
    if (s.strikethrough) {
        word(std::bit_cast<uint32_t>(s.strikethrough->thickness));
        optional_color(s.strikethrough->color);
    }
    word(s.fade_out ? 1 : 0);
    if (s.fade_out)
        word(std::bit_cast<uint32_t>(*s.fade_out));
    return hash;
}

namespace {

/// `over` composited onto `base` (straight alpha).
toolkit::TextColor blend_over(toolkit::TextColor base, toolkit::TextColor over)
{
    if (over.a >= 1.0f)
        return over;
    float a = over.a + base.a * (1.0f - over.a);
    if (a <= 0.0f)
        return { 0, 0, 0, 0 };
    auto mix = [&](float o, float b) { return (o * over.a + b * base.a * (1.0f - over.a)) / a; };
    return { mix(over.r, base.r), mix(over.g, base.g), mix(over.b, base.b), a };
}

toolkit::TextRun highlighted_run(toolkit::TextRun const& base, HighlightStyle const& h, size_t len)
{
    auto run = base;
    run.len = len;
    if (h.font_weight)
        run.font.weight = *h.font_weight;
    if (h.font_style)
        run.font.style = *h.font_style;
    if (h.color)
        run.color = blend_over(run.color, *h.color);
    if (h.fade_out)
        run.color.a *= 1.0f - std::clamp(*h.fade_out, 0.0f, 1.0f);
    if (h.background_color)
        run.background_color = h.background_color;
    if (h.underline)
        run.underline = h.underline;
    if (h.strikethrough)
        run.strikethrough = h.strikethrough;
    return run;
}

}

std::vector<toolkit::TextRun> text_runs_for_highlights(std::string_view text, toolkit::TextStyle const& base_style,
    HighlightList const& highlights)
{
    auto base = toolkit::run_for_style(base_style, text.size());
    if (highlights.empty())
        return { std::move(base) };
    // A clean list is walked in place; only a faulty one is copied.
    HighlightList sanitized;
    HighlightList const* list = &highlights;
    if (!highlights_are_clean(text, highlights)) {
        sanitized = highlights;
        sanitize_highlights(text, sanitized);
        list = &sanitized;
    }
    std::vector<toolkit::TextRun> runs;
    runs.reserve(2 * list->size() + 1);
    size_t position = 0;
    auto base_run = [&](size_t len) {
        auto run = base;
        run.len = len;
        runs.push_back(std::move(run));
    };
    for (auto const& h : *list) {
        if (h.end <= position || h.start >= h.end)
            continue;
        if (position < h.start)
            base_run(h.start - position);
        runs.push_back(highlighted_run(base, h.style, h.end - std::max(h.start, position)));
        position = h.end;
    }
    if (position < text.size())
        base_run(text.size() - position);
    return runs;
}

}

}
