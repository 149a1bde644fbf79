#include "ui/view/components/truncated_text.h"

#include "foundation/util/fnv1a.h"

#include "toolkit/element/element.h"
#include "toolkit/layout/flex_layout.h"
#include "toolkit/window/window.h"

#include <bit>
#include <cmath>

namespace ui {

namespace {

using namespace widget_kit;

template<typename T>
uint64_t hash_value(T const& v, uint64_t hash)
{
    return foundation::fnv1a(std::string_view(reinterpret_cast<char const*>(&v), sizeof v), hash);
}

/// What an alignment anchor depends on besides the width.
uint64_t style_hash(toolkit::TextStyle const& style)
{
    uint64_t h = hash_value(style.font_size, foundation::fnv1a_offset);
    h = hash_value(std::round(style.line_height), h);
    h = foundation::fnv1a(style.font_family, h);
    for (auto const& f : style.font_features)
        h = hash_value(f.value, foundation::fnv1a(f.tag, h));
    for (auto const& f : style.font_fallbacks)
        h = foundation::fnv1a(f, h) * 31;
    h = hash_value(style.font_weight, h);
    return hash_value(style.font_style, h);
}

struct TruncatedTextElement final : toolkit::Element, private toolkit::LayoutMeasure {
    std::optional<TruncationRange> focus;
    std::optional<uint16_t> font_weight;
    std::optional<toolkit::Dim> text_size;
    foundation::SharedString text;
    std::shared_ptr<HighlightList const> highlights;
    SharedTruncatedLayout layout;
    toolkit::EntityId host = 0;
    std::shared_ptr<bool> truncated_flag;
    SharedAlignmentGroup alignment_group;
    std::optional<toolkit::Rgba> text_color;
    TruncationMode mode = TruncationMode::End;
    toolkit::Window* window = nullptr;
    toolkit::App* app = nullptr;
    std::optional<float> measured_width;

    toolkit::LayoutId request_layout(toolkit::Window& w, toolkit::App& a) override
    {
        window = &w;
        app = &a;
        // The line takes whatever width its box offers, down to nothing.
        toolkit::LayoutStyle style;
        style.flex_grow = 1;
        style.min_size.width = toolkit::Length::px(0);
        return w.layout_engine().request_measured_layout(style, this);
    }
    /// The engine may have measured under content sizing only: the line is
    /// fitted again to the width layout settled on (a cache hit when equal).
    void prepaint(toolkit::Bounds bounds, toolkit::Window&, toolkit::App&) override
    {
        if (!layout || measured_width != bounds.size.width)
            shape(bounds.size.width);
    }
    void paint(toolkit::Bounds bounds, toolkit::Window& w, toolkit::App&) override
    {
        if (layout)
            layout->line->paint(bounds.origin, layout->line_height, w);
    }

    toolkit::Size measure(std::optional<float> known_width, std::optional<float>, toolkit::AvailableSpace available_width,
        toolkit::AvailableSpace) override
    {
        std::optional<float> width = known_width;
        if (!width && available_width.is_definite())
            width = available_width.value;
        shape(width);
        float shown_width = width ? (text_truncation::total_order_greater(*width, 0.0f) ? *width : 0.0f) : layout->line->width();
        measured_width = shown_width;
        return { shown_width, layout->line_height };
    }

    void shape(std::optional<float> width)
    {
        measured_width = width;
        auto style = window->text_style();
        if (text_color)
            style.color = *text_color;
        if (text_size)
            style.font_size = text_size->kind == toolkit::Dim::Kind::Rem ? text_size->value * window->rem_size() : text_size->value;
        if (font_weight)
            style.font_weight = *font_weight;

        std::optional<float> anchor;
        uint64_t hash = 0;
        // Rows line up at the width layout settles on; a content-sized
        // measurement (no width, nothing elided) leaves the group alone.
        bool aligned = mode == TruncationMode::Path && alignment_group && width;
        if (aligned) {
            hash = style_hash(style);
            anchor = alignment_group->anchor_for_measurement(width, hash);
        }
        layout = shape_truncated_line_cached_with_path_anchor(*window, style,
            { .text = text, .max_width = width, .mode = mode, .highlights = *highlights, .focus = focus, .path_anchor = anchor });
        if (aligned && !anchor) {
            for (auto const& s : layout->projection->segments) {
                if (s.kind != ProjectionSegment::Kind::Ellipsis)
                    continue;
                float x = s.display.start >= layout->line->len() ? layout->line->width() : layout->line->x_for_index(s.display.start);
                if (alignment_group->report_ellipsis_x(width, hash, x))
                    app->notify(host);
                break;
            }
        }
        if (truncated_flag)
            *truncated_flag = layout->truncated;
    }
};

}

TruncatedText TruncatedText::new_(foundation::SharedString text)
{
    TruncatedText t;
    t.m_text = std::move(text);
    return t;
}

TruncatedText TruncatedText::highlights(widget_kit::HighlightList list) &&
{
    m_highlights = std::make_shared<widget_kit::HighlightList const>(std::move(list));
    return std::move(*this);
}

toolkit::Div TruncatedText::render(toolkit::EntityId host) &&
{
    using namespace toolkit;
    bool hover_tooltip = m_tooltip_when_truncated && m_tooltip_host;
    std::shared_ptr<bool> flag = hover_tooltip ? std::make_shared<bool>(false) : nullptr;
    auto id = m_id;
    if (!id && hover_tooltip) {
        uint64_t h = foundation::fnv1a(m_text.view());
        h = hash_value(m_mode, h);
        if (m_focus)
            h = hash_value(m_focus->end, hash_value(m_focus->start, h));
        id = ElementId("truncated_text", h);
    }

    auto box = div().min_w(px(0)).overflow_hidden().whitespace_nowrap();
    switch (m_flex) {
    case TruncatedTextFlex::Default:
        break;
    case TruncatedTextFlex::Fill:
        box.style().flex_grow = 1;
        box.style().flex_shrink = 1;
        box.style().flex_basis = relative(0);
        break;
    case TruncatedTextFlex::Shrink:
        box.style().flex_shrink = 1;
        break;
    case TruncatedTextFlex::NoShrink:
        box.style().flex_shrink = 0;
        break;
    }
    if (id)
        std::move(box).id(std::move(*id));
    if (hover_tooltip) {
        std::move(box).on_hover([flag, tooltip = *m_tooltip_host, text = m_text](bool hovered, Window&, App& app) {
            (void)tooltip.update(app, [&](TooltipHost& host, TooltipHostContext& cx) {
                if (hovered) {
                    if (*flag)
                        host.set_tooltip_text_if_changed(text, cx);
                } else if (host.hovered_text == text) {
                    host.hovered_text.reset();
                    host.sync_tooltip_state(cx);
                    cx.notify();
                }
            });
        });
    }
    TruncatedTextElement element;
    element.focus = m_focus;
    element.font_weight = m_font_weight;
    element.text_size = m_text_size;
    element.text = m_text;
    element.highlights = m_highlights;
    element.host = host;
    element.truncated_flag = std::move(flag);
    element.alignment_group = m_alignment_group;
    element.text_color = m_text_color;
    element.mode = m_mode;
    return std::move(box).child(std::move(element));
}

}
