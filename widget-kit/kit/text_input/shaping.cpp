#include "widget-kit/kit/text_input/text_input.h"

#include "widget-kit/kit/char_class.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace widget_kit {

std::string shaping::build_shaping_text(std::string_view line)
{
    if (line.size() <= shaping_text_cap)
        return std::string(line);
    size_t cut = shaping_text_cap - 3;
    while (cut > 0 && (uint8_t(line[cut]) & 0xc0) == 0x80)
        --cut;
    std::string out;
    out.reserve(cut + 3);
    out.append(line.substr(0, cut));
    out.append("\u2026");
    return out;
}

std::vector<size_t> shaping::compute_line_starts(std::string_view text)
{
    std::vector<size_t> starts;
    starts.reserve(8);
    starts.push_back(0);
    for (auto at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts.push_back(at + 1);
    return starts;
}

std::string_view LineTextSource::line_text(size_t i) const
{
    if (!line_starts || i >= line_starts->size())
        return {};
    size_t len = text.size();
    size_t start = (*line_starts)[i];
    if (start >= len)
        return {};
    size_t end = std::min(i + 1 < line_starts->size() ? (*line_starts)[i + 1] : len, len);
    if (end > start && text[end - 1] == '\n')
        end -= (end - 1 > start && text[end - 2] == '\r') ? 2 : 1;
    auto boundary = [&](size_t at) { return at >= len || (uint8_t(text[at]) & 0xc0) != 0x80; };
    if (end < start || !boundary(start) || (end < len && !boundary(end)))
        return {};
    return text.substr(start, end - start);
}

size_t TextInput::content_width_line_units(TextModelSnapshot const& snapshot, size_t line)
{
    auto const& rope = snapshot.rope();
    if (line > UINT32_MAX)
        return 0;
    size_t start = rope.point_to_offset({ uint32_t(line), 0 });
    size_t end = line + 1 <= rope.lines() ? rope.point_to_offset({ uint32_t(line + 1), 0 }) : rope.len();
    end = std::max(end, start);
    auto slice = snapshot.slice(start, end);
    std::string_view text = slice_view(slice);
    size_t columns = 0;
    for (size_t i = 0; i < text.size();) {
        auto lead = uint8_t(text[i]);
        if (text[i] == '\t')
            columns = (columns & ~size_t(3)) + 4;
        else
            ++columns;
        i += char_class::utf8_char_width(lead);
    }
    return std::max(text.size(), columns);
}

void TextInput::rebuild_content_width_cache()
{
    auto snapshot = content.snapshot();
    ContentWidthCache cache;
    size_t lines = size_t(snapshot.rope().lines()) + 1;
    cache.line_units.reserve(lines);
    for (size_t i = 0; i < lines; ++i) {
        size_t units = content_width_line_units(snapshot, i);
        cache.line_units.push_back(units);
        ++cache.unit_counts[units];
    }
    content_width_cache = std::move(cache);
}

size_t wrap::wrapped_line_index_for_y(std::vector<float> const& tops, size_t count, float y)
{
    size_t n = std::min(count, tops.size());
    if (n == 0)
        return 0;
    auto end = tops.begin() + ptrdiff_t(n);
    // Floats in their total order: -0.0 sorts before 0.0.
    auto less_equal = [](float a, float b) {
        auto key = [](float f) {
            int32_t bits = std::bit_cast<int32_t>(f);
            return bits ^ ((bits >> 31) & INT32_MAX);
        };
        return key(a) <= key(b);
    };
    size_t p = size_t(std::partition_point(tops.begin(), end, [&](float top) { return less_equal(top, y); }) - tops.begin());
    return std::min(std::max<size_t>(p, 1) - 1, n - 1);
}

}

namespace widget_kit {

std::pair<size_t, size_t> wrap::visible_wrapped_line_range(std::vector<float> const& tops, size_t count, float line_height, float top, float bottom)
{
    if (count == 0)
        return { 0, 0 };
    size_t n = std::min(count, tops.size());
    float margin = line_height > 0 ? 2 * line_height : 2;
    float from = std::max(top - margin, 0.0f);
    float to = std::max(bottom, top) + margin;
    auto begin = tops.begin(), end = tops.begin() + ptrdiff_t(n);
    size_t not_below = size_t(std::upper_bound(begin, end, from) - begin);
    size_t first = not_below == 0 ? 0 : not_below - 1;
    size_t last = size_t(std::upper_bound(begin, end, to) - begin);
    return { first, std::max(last, first + 1) };
}

std::vector<float> wrap::line_tops_for_rows(std::vector<size_t> const& rows, float line_height)
{
    std::vector<float> tops;
    tops.reserve(rows.size());
    float top = 0;
    for (size_t r : rows) {
        tops.push_back(top);
        top += float(std::max<size_t>(r, 1)) * line_height;
    }
    return tops;
}

}
