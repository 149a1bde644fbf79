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

Size Text::measure(std::optional<float> known_width, std::optional<float>, AvailableSpace available_width, AvailableSpace)
{
    std::optional<float> wrap;
    if (known_width)
        wrap = *known_width;
    else if (available_width.is_definite())
        wrap = available_width.value;
    else if (available_width.kind == AvailableSpace::Kind::MinContent)
        wrap = 0.f;
    if (m_layout && m_layout_width == wrap)
        return m_layout->size();
    m_layout = m_system->layout_text(m_text, m_style, wrap);
    m_layout_width = wrap;
    return m_layout->size();
}

void Text::prepaint(Bounds bounds, Window&, App&)
{
    // Lay out again when the final width differs from the last measurement.
    if (!m_layout || !m_layout_width || std::fabs(*m_layout_width - bounds.size.width) > 0.01f) {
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
