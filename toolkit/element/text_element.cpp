#include "toolkit/element/text_element.h"

#include "toolkit/window/window.h"

#include <cmath>

namespace toolkit {

LayoutId Text::request_layout(Window& window, App&)
{
    m_style = window.text_style();
    m_system = &window.text_backend();
    m_layout.reset();
    return window.layout_engine().request_measured_layout(LayoutStyle {}, this);
}

std::optional<float> text_wrap_width(std::optional<float> known_width, AvailableSpace available_width)
{
    if (known_width)
        return *known_width;
    if (available_width.is_definite())
        return available_width.value;
    if (available_width.kind == AvailableSpace::Kind::MinContent)
        return 0.f;
    return std::nullopt;
}

Size Text::measure(std::optional<float> known_width, std::optional<float>, AvailableSpace available_width, AvailableSpace)
{
    std::optional<float> const wrap = text_wrap_width(known_width, available_width);
    if (m_layout && m_layout_width == wrap)
        return m_layout->size();
    m_layout = m_system->layout_text(m_text, m_style, wrap);
    m_layout_width = wrap;
    return m_layout->size();
}

void Text::prepaint(Bounds bounds, Window&, App&)
{
    // Lay out again unless the last measurement already fits the final width
    // and was not wrapped narrower than it (then wrapping at the final width
    // breaks the same lines).
    bool fits = m_layout && m_layout->size().width <= bounds.size.width + 0.01f
        && (!m_layout_width || *m_layout_width >= bounds.size.width - 0.01f);
    if (!fits) {
        m_layout = m_system->layout_text(m_text, m_style, bounds.size.width);
        m_layout_width = bounds.size.width;
    }
}

void Text::paint(Bounds bounds, Window& window, App&)
{
    if (m_layout)
        m_layout->paint(bounds, window);
}

}
