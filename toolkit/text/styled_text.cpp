#include "toolkit/text/styled_text.h"

#include "toolkit/element/text_element.h"
#include "toolkit/text/native_text_backend.h"
#include "toolkit/text/unicode.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

std::vector<TextRun> runs_for_highlights(TextStyle const& base, size_t len, std::vector<TextHighlight> const& highlights)
{
    std::vector<TextRun> runs;
    TextRun const plain = run_for_style(base, 0);
    size_t at = 0;
    auto const push = [&](TextRun run, size_t end) {
        if (end <= at)
            return;
        run.len = end - at;
        runs.push_back(std::move(run));
        at = end;
    };
    for (auto const& h : highlights) {
        size_t const start = std::max(at, std::min(h.start, len));
        size_t const end = std::min(h.end, len);
        if (start >= end)
            continue;
        push(plain, start);
        TextStyle style = base;
        if (h.color)
            style.color = *h.color;
        if (h.font_weight)
            style.font_weight = *h.font_weight;
        if (h.font_style)
            style.font_style = *h.font_style;
        if (h.background)
            style.background = h.background;
        if (h.underline)
            style.underline = h.underline;
        style.strikethrough = style.strikethrough || h.strikethrough;
        push(run_for_style(style, 0), end);
    }
    push(plain, len);
    return runs;
}

LayoutId StyledText::request_layout(Window& window, App&)
{
    m_style = window.text_style();
    m_backend = &window.text_backend();
    m_layout.reset();
    return window.layout_engine().request_measured_layout(LayoutStyle {}, this);
}

void StyledText::lay_out(std::optional<float> wrap)
{
    if (auto* native = dynamic_cast<NativeTextBackend*>(m_backend))
        m_layout = native->layout_runs(m_text, runs_for_highlights(m_style, m_text.size(), m_highlights), m_style, wrap);
    else
        m_layout = m_backend->layout_text(m_text, m_style, wrap);
    m_layout_width = wrap;
}

Size StyledText::measure(std::optional<float> known_width, std::optional<float>, AvailableSpace available_width, AvailableSpace)
{
    std::optional<float> const wrap = text_wrap_width(known_width, available_width);
    if (!m_layout || m_layout_width != wrap)
        lay_out(wrap);
    return m_layout->size();
}

void StyledText::prepaint(Bounds bounds, Window&, App&)
{
    if (!m_layout || !m_layout_width || std::fabs(*m_layout_width - bounds.size.width) > 0.01f)
        lay_out(bounds.size.width);
}

void StyledText::paint(Bounds bounds, Window& window, App&)
{
    if (m_layout)
        m_layout->paint(bounds, window);
}

}
