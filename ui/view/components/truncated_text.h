#pragma once

// One line of text that never wraps or overflows: paths, branch names,
// picker items, menu entries. The line fits the width layout offers, with
// "…" where text was elided (at the end, in the middle or along a path),
// keeps a focus range in view, lines path ellipses up across the rows of an
// alignment group, and can show its full text in the window's tooltip host
// while the pointer rests on a truncated line.

#include "ui/view/tooltip_host.h"

#include "widget-kit/kit/text_truncation/path_alignment.h"
#include "widget-kit/kit/text_truncation/text_truncation.h"

#include "toolkit/app/entity.h"
#include "toolkit/element/div.h"

#include <optional>

namespace ui {

enum class TruncatedTextFlex : uint8_t { Default, Fill, Shrink, NoShrink };

class TruncatedText {
public:
    static TruncatedText new_(foundation::SharedString text);

    TruncatedText highlights(widget_kit::HighlightList list) &&;
    TruncatedText focus(widget_kit::TruncationRange range) && { m_focus = range; return std::move(*this); }
    TruncatedText mode(widget_kit::TruncationMode mode) && { m_mode = mode; return std::move(*this); }
    TruncatedText text_size(toolkit::Dim size) && { m_text_size = size; return std::move(*this); }
    TruncatedText font_weight(uint16_t weight) && { m_font_weight = weight; return std::move(*this); }
    TruncatedText text_color(toolkit::Rgba color) && { m_text_color = color; return std::move(*this); }
    TruncatedText alignment_group(widget_kit::SharedAlignmentGroup group) && { m_alignment_group = std::move(group); return std::move(*this); }
    TruncatedText tooltip_host(toolkit::WeakEntity<TooltipHost> host) && { m_tooltip_host = std::move(host); return std::move(*this); }
    TruncatedText tooltip_when_truncated(bool on = true) && { m_tooltip_when_truncated = on; return std::move(*this); }
    TruncatedText id(toolkit::ElementId id) && { m_id = std::move(id); return std::move(*this); }
    TruncatedText flex(TruncatedTextFlex flex) && { m_flex = flex; return std::move(*this); }

    /// The clipping box holding the line; `host` is the entity of the view
    /// that renders it, asked to redraw when an alignment group learns its anchor.
    toolkit::Div render(toolkit::EntityId host) &&;

private:
    foundation::SharedString m_text;
    std::shared_ptr<widget_kit::HighlightList const> m_highlights = std::make_shared<widget_kit::HighlightList const>();
    std::optional<widget_kit::TruncationRange> m_focus;
    widget_kit::TruncationMode m_mode = widget_kit::TruncationMode::End;
    std::optional<toolkit::Dim> m_text_size;
    std::optional<uint16_t> m_font_weight;
    std::optional<toolkit::Rgba> m_text_color;
    widget_kit::SharedAlignmentGroup m_alignment_group;
    std::optional<toolkit::WeakEntity<TooltipHost>> m_tooltip_host;
    bool m_tooltip_when_truncated = false;
    std::optional<toolkit::ElementId> m_id;
    TruncatedTextFlex m_flex = TruncatedTextFlex::Default;
};

}
