#include "toolkit/text/line_wrapper.h"

#include "toolkit/text/text_engine.h"
#include "toolkit/text/unicode.h"

#include <optional>

namespace toolkit {

LineWrapper::LineWrapper(TextEngine& text_engine, Font font, FontId font_id, float font_size)
    : m_text_engine(text_engine)
    , m_font(std::move(font))
    , m_font_id(font_id)
    , m_font_size(font_size)
{
    m_ascii_widths.fill(-1.0f);
}

float LineWrapper::compute_width(char32_t c)
{
    if (c == '\t')
        return 4.0f * width_for_char(' ');
    FontId const face = m_text_engine.font_for_char(m_font_id, c);
    return m_text_engine.advance(face, m_font_size, c).value_or(0.0f);
}

float LineWrapper::width_for_char(char32_t c)
{
    if (c < 128) {
        float& cached = m_ascii_widths[c];
        if (cached < 0)
            cached = compute_width(c);
        return cached;
    }
    if (auto it = m_other_widths.find(c); it != m_other_widths.end())
        return it->second;
    float const width = compute_width(c);
    m_other_widths.emplace(c, width);
    return width;
}

float LineWrapper::width_of(std::string_view text)
{
    float width = 0;
    for (size_t offset = 0; offset < text.size();)
        width += width_for_char(unicode::decode_utf8(text, offset));
    return width;
}

std::vector<LineBoundary> LineWrapper::wrap_line(std::span<LineFragment const> fragments, float wrap_width)
{
    std::vector<LineBoundary> boundaries;
    float width = 0;           // of the current row
    size_t row_start = 0;      // byte offset
    std::optional<std::pair<size_t, float>> candidate; // (offset, row width before it)
    bool prev_space = false;
    bool prev_cjk = false;
    size_t base = 0;

    auto const place = [&](size_t offset, float advance, bool space, bool cjk) {
        if (offset > row_start && ((prev_space && !space) || cjk || prev_cjk))
            candidate = std::pair { offset, width };
        prev_space = space;
        prev_cjk = cjk;
        if (space || width + advance <= wrap_width || offset == row_start) {
            width += advance;
            return;
        }
        if (candidate && candidate->first > row_start) {
            boundaries.push_back({ candidate->first });
            row_start = candidate->first;
            width -= candidate->second;
        } else {
            boundaries.push_back({ offset });
            row_start = offset;
            width = 0;
        }
        candidate.reset();
        if (width + advance > wrap_width && offset > row_start) {
            boundaries.push_back({ offset });
            row_start = offset;
            width = 0;
        }
        width += advance;
    };

    for (auto const& fragment : fragments) {
        if (fragment.is_element) {
            // An inline element breaks like a word of its own.
            prev_space = true;
            place(base, fragment.element_width, false, false);
            prev_space = true;
            base += fragment.element_len;
            continue;
        }
        for (size_t offset = 0; offset < fragment.text.size();) {
            size_t const at = offset;
            char32_t const c = unicode::decode_utf8(fragment.text, offset);
            if (unicode::is_cluster_extender(c))
                continue;
            place(base + at, width_for_char(c), unicode::is_whitespace(c), unicode::is_cjk(c));
        }
        base += fragment.text.size();
    }
    return boundaries;
}

std::string LineWrapper::truncate_line(std::string_view line, float truncate_width, std::string_view suffix, std::vector<TextRun>* runs)
{
    float const suffix_width = width_of(suffix);
    float width = 0;
    size_t fit_with_suffix = 0; // longest prefix that leaves room for the suffix
    for (size_t offset = 0; offset < line.size();) {
        size_t const at = offset;
        char32_t const c = unicode::decode_utf8(line, offset);
        if (!unicode::is_cluster_extender(c) && width + suffix_width <= truncate_width)
            fit_with_suffix = at;
        width += width_for_char(c);
    }
    if (width <= truncate_width)
        return std::string(line);
    std::string result(line.substr(0, fit_with_suffix));
    result += suffix;
    if (runs) {
        size_t remaining = fit_with_suffix;
        std::vector<TextRun> cut;
        for (auto const& run : *runs) {
            if (remaining == 0)
                break;
            TextRun piece = run;
            piece.len = std::min(run.len, remaining);
            remaining -= piece.len;
            cut.push_back(std::move(piece));
        }
        if (cut.empty() && !runs->empty())
            cut.push_back(runs->front()), cut.back().len = 0;
        if (!cut.empty())
            cut.back().len += suffix.size();
        *runs = std::move(cut);
    }
    return result;
}

LineWrapperHandle::LineWrapperHandle(TextEngine& text_engine, std::unique_ptr<LineWrapper> wrapper)
    : m_text_engine(&text_engine)
    , m_wrapper(std::move(wrapper))
{
}

LineWrapperHandle::~LineWrapperHandle()
{
    if (m_wrapper)
        m_text_engine->return_wrapper(std::move(m_wrapper));
}

}
