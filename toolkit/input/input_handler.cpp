#include "toolkit/input/input_handler.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// The length of the UTF-8 sequence starting with `lead` and its UTF-16 units;
// a stray byte counts as one of each.
std::pair<size_t, size_t> sequence_at(std::string_view s, size_t i)
{
    auto lead = static_cast<unsigned char>(s[i]);
    size_t bytes = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
    if (i + bytes > s.size())
        bytes = 1;
    return { bytes, bytes == 4 ? 2u : 1u };
}

}

size_t utf16_length(std::string_view utf8)
{
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        auto [bytes, u] = sequence_at(utf8, i);
        i += bytes;
        units += u;
    }
    return units;
}

size_t utf8_offset_of_utf16(std::string_view utf8, size_t units)
{
    size_t i = 0, seen = 0;
    while (i < utf8.size() && seen < units) {
        auto [bytes, u] = sequence_at(utf8, i);
        // An offset inside a surrogate pair rounds to the character's end.
        i += bytes;
        seen += u;
    }
    return i;
}

void TextInputBuffer::set_text(std::string text)
{
    m_text = std::move(text);
    size_t end = utf16_length(m_text);
    m_selection = { { end, end }, false };
    m_marked.reset();
}

Utf16Range TextInputBuffer::clamp(Utf16Range r) const
{
    size_t len = utf16_length(m_text);
    r.end = std::min(r.end, len);
    r.start = std::min(r.start, r.end);
    return r;
}

void TextInputBuffer::replace(Utf16Range range, std::string_view text)
{
    range = clamp(range);
    size_t from = utf8_offset_of_utf16(m_text, range.start), to = utf8_offset_of_utf16(m_text, range.end);
    m_text.replace(from, to - from, text);
    size_t caret = range.start + utf16_length(text);
    m_selection = { { caret, caret }, false };
}

std::optional<std::string> TextInputBuffer::text_for_range(Utf16Range range, Window&, App&)
{
    range = clamp(range);
    size_t from = utf8_offset_of_utf16(m_text, range.start), to = utf8_offset_of_utf16(m_text, range.end);
    return m_text.substr(from, to - from);
}

void TextInputBuffer::replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window&, App&)
{
    replace(range ? *range : m_marked ? *m_marked : m_selection.range, text);
    m_marked.reset();
}

void TextInputBuffer::replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
    std::optional<Utf16Range> selected, Window&, App&)
{
    Utf16Range target = clamp(range ? *range : m_marked ? *m_marked : m_selection.range);
    replace(target, text);
    size_t len = utf16_length(text);
    m_marked = Utf16Range { target.start, target.start + len };
    if (len == 0)
        m_marked.reset();
    if (selected) {
        Utf16Range s { target.start + std::min(selected->start, len), target.start + std::min(selected->end, len) };
        m_selection = { s, false };
    }
}

void TextInputBuffer::backspace()
{
    Utf16Range r = m_selection.range;
    if (r.start == r.end) {
        if (r.start == 0)
            return;
        // Step back over a whole character.
        size_t end_byte = utf8_offset_of_utf16(m_text, r.start);
        size_t b = end_byte;
        do
            --b;
        while (b > 0 && (static_cast<unsigned char>(m_text[b]) & 0xc0) == 0x80);
        r.start = utf16_length(std::string_view(m_text).substr(0, b));
    }
    replace(r, "");
    m_marked.reset();
}

std::optional<Bounds> TextInputBuffer::bounds_for_range(Utf16Range range, Window&, App&)
{
    range = clamp(range);
    return Bounds { { m_bounds.origin.x + float(range.start) * m_advance, m_bounds.origin.y },
        { float(range.end - range.start) * m_advance, m_bounds.size.height } };
}

std::optional<size_t> TextInputBuffer::character_index_for_point(Point point, Window&, App&)
{
    if (!m_bounds.contains(point))
        return std::nullopt;
    auto index = size_t(std::lround((point.x - m_bounds.origin.x) / std::max(m_advance, 0.01f)));
    return std::min(index, utf16_length(m_text));
}

}
