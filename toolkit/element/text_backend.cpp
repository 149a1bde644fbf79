#include "toolkit/element/text_backend.h"

#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

size_t count_code_points(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xc0) != 0x80)
            ++n;
    return n;
}

class FixedAdvanceLayout final : public TextLayout {
public:
    FixedAdvanceLayout(std::vector<std::string> lines, float advance, TextStyle const& style)
        : m_lines(std::move(lines))
        , m_advance(advance)
        , m_line_height(style.line_height)
        , m_color(style.color)
    {
        for (auto const& l : m_lines)
            m_width = std::max(m_width, float(count_code_points(l)) * m_advance);
    }
    Size size() const override { return { m_width, float(m_lines.size()) * m_line_height }; }
    size_t line_count() const override { return m_lines.size(); }
    void paint(Bounds const& bounds, Window& window) const override
    {
        float y = bounds.origin.y;
        for (auto const& l : m_lines) {
            window.record_text({ { bounds.origin.x, y }, { float(count_code_points(l)) * m_advance, m_line_height } }, l, m_color);
            y += m_line_height;
        }
    }

private:
    std::vector<std::string> m_lines;
    float m_advance;
    float m_line_height;
    Rgba m_color;
    float m_width = 0;
};

}

std::shared_ptr<TextLayout> FixedAdvanceTextBackend::layout_text(std::string_view text, TextStyle const& style,
    std::optional<float> wrap_width)
{
    float advance = m_advance_em * style.font_size;
    std::vector<std::string> lines;
    bool wrap = wrap_width && style.white_space == WhiteSpace::Normal && !style.truncate;
    size_t max_chars = wrap_width && advance > 0 ? size_t(std::max(0.f, std::floor(*wrap_width / advance + 0.001f))) : SIZE_MAX;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!wrap) {
            lines.emplace_back(para);
        } else {
            // Greedy word wrap; a word longer than the line stays whole.
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                size_t line_len = count_code_points(line);
                size_t word_len = count_code_points(word);
                if (!line.empty() && line_len + 1 + word_len > max_chars) {
                    lines.push_back(std::move(line));
                    line.clear();
                }
                if (!line.empty())
                    line += ' ';
                line += word;
                if (sp == std::string_view::npos)
                    break;
                i = sp + 1;
            }
            lines.push_back(std::move(line));
        }
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    if (style.truncate && wrap_width) {
        for (auto& l : lines) {
            size_t n = count_code_points(l);
            if (n > max_chars) {
                size_t keep = max_chars > 0 ? max_chars - 1 : 0;
                // Cut at a code-point boundary.
                size_t bytes = 0, cps = 0;
                while (bytes < l.size() && cps < keep) {
                    ++bytes;
                    while (bytes < l.size() && (static_cast<unsigned char>(l[bytes]) & 0xc0) == 0x80)
                        ++bytes;
                    ++cps;
                }
                l = l.substr(0, bytes) + *style.truncate;
            }
        }
    }
    if (style.line_clamp > 0 && lines.size() > style.line_clamp)
        lines.resize(style.line_clamp);
    return std::make_shared<FixedAdvanceLayout>(std::move(lines), advance, style);
}

}
