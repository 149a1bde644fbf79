#include "widget-kit/kit/laid_out_line.h"

#include "widget-kit/kit/char_class.h"

#include "toolkit/text/native_text_backend.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace widget_kit {

namespace {

/// A line laid out by the window's text backend. With the shaping engine
/// the layout knows where each byte is drawn; with the headless backend
/// every character advances the same, as that backend lays them out.
class BackendLine final : public LaidOutLine {
public:
    BackendLine(toolkit::Window& window, std::string text, std::vector<toolkit::TextRun> runs, toolkit::TextStyle const& style)
        : m_text(std::move(text))
        , m_advance(style.font_size * 0.5f)
    {
        if (auto* native = dynamic_cast<toolkit::NativeTextBackend*>(&window.text_backend())) {
            auto layout = native->layout_runs(m_text, std::move(runs), style, std::nullopt);
            m_native = std::static_pointer_cast<toolkit::NativeTextLayout>(layout);
            m_layout = layout;
        } else {
            m_layout = window.text_backend().layout_text(m_text, style, std::nullopt);
        }
    }

    float width() const override { return m_layout->size().width; }
    size_t len() const override { return m_text.size(); }

    float x_for_index(size_t index) const override
    {
        index = std::min(index, m_text.size());
        if (m_native)
            return m_native->position_for_index(index, 1e9f).value_or(toolkit::Point { width(), 0 }).x;
        return float(char_class::chars_before(m_text, index)) * m_advance;
    }

    size_t closest_index_for_x(float x) const override
    {
        if (m_native)
            return std::min(m_native->index_for_position({ std::max(x, 0.0f), 1 }, 1e9f).value_or(m_text.size()), m_text.size());
        size_t best = 0;
        for (size_t at = 0; at <= m_text.size();) {
            if (std::abs(x_for_index(at) - x) < std::abs(x_for_index(best) - x))
                best = at;
            if (at == m_text.size())
                break;
            char_class::next_char(m_text, at);
        }
        return best;
    }

    void paint(toolkit::Point origin, float line_height, toolkit::Window& window) const override
    {
        m_layout->paint(toolkit::Bounds { origin, { std::max(width(), 1.0f), line_height } }, window);
    }

private:
    std::string m_text;
    float m_advance;
    std::shared_ptr<toolkit::TextLayout> m_layout;
    std::shared_ptr<toolkit::NativeTextLayout> m_native;
};

}

SharedLine shape_laid_out_line(toolkit::Window& window, std::string text, std::vector<toolkit::TextRun> runs,
    toolkit::TextStyle const& style)
{
    return std::make_shared<BackendLine>(window, std::move(text), std::move(runs), style);
}

}
