#include "syntax/pairs/display_offsets.h"

#include "foundation/util/text_utils.h"

#include <algorithm>

namespace syntax {

namespace {

constexpr uint64_t tab_columns = 4;

// Calls `visit(raw start, raw length, display width)` for each character;
// stops when `visit` answers true.
template<typename Visit>
void for_each_character(std::string_view line, Visit&& visit)
{
    size_t at = 0;
    while (at < line.size()) {
        size_t invalid = 1;
        size_t length = line[at] == '\t' ? 1 : foundation::text_utils::utf8_sequence_length(line.substr(at), invalid);
        if (length == 0)
            length = invalid;
        uint64_t width = line[at] == '\t' ? tab_columns : length;
        if (visit(at, length, width))
            return;
        at += length;
    }
}

}

uint64_t diff_text_display_len(std::string_view line)
{
    uint64_t total = 0;
    for (char c : line)
        total = c == '\t' ? total + tab_columns : total + 1;
    return total;
}

std::optional<uint64_t> clicked_raw_offset_for_display_offset(std::string_view line, uint64_t display)
{
    if (display > diff_text_display_len(line))
        return std::nullopt;
    if (line.find('\t') == std::string_view::npos)
        return std::min<uint64_t>(display, line.size());
    uint64_t sum = 0;
    std::optional<uint64_t> found;
    for_each_character(line, [&](size_t start, size_t, uint64_t width) {
        sum += width;
        if (display < sum) {
            found = start;
            return true;
        }
        return false;
    });
    return found.value_or(line.size());
}

uint64_t display_offset_for_raw_offset(std::string_view line, uint64_t raw)
{
    if (line.find('\t') == std::string_view::npos)
        return std::min<uint64_t>(raw, line.size());
    uint64_t sum = 0;
    bool stopped = false;
    for_each_character(line, [&](size_t start, size_t, uint64_t width) {
        if (start >= raw) {
            stopped = true;
            return true;
        }
        sum += width;
        return false;
    });
    return stopped ? sum : diff_text_display_len(line);
}

}
