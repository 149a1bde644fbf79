#include "widget-kit/kit/char_class.h"

#include "toolkit/text/unicode.h"

#include <utf8proc.h>

#include <cstring>

namespace widget_kit::char_class {

bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a)
        || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

bool is_alphanumeric(char32_t c)
{
    switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NO:
        return true;
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
        // Other_Alphabetic is mostly combining vowel signs, which utf8proc
        // reports as marks; the marks joined to a letter count with it.
        return utf8proc_get_property(utf8proc_int32_t(c))->combining_class == 0;
    default:
        return false;
    }
}

bool is_ascii(std::string_view text)
{
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < text.size(); ++i)
        if (uint8_t(text[i]) & 0x80)
            return false;
    return true;
}

std::string_view trim_white_space(std::string_view text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t next = start;
        if (!is_white_space(next_char(text, next)))
            break;
        start = next;
    }
    size_t end = text.size();
    while (end > start) {
        size_t before = end;
        if (!is_white_space(previous_char(text, before)))
            break;
        end = before;
    }
    return text.substr(start, end - start);
}

char32_t next_char(std::string_view text, size_t& offset)
{
    return toolkit::unicode::decode_utf8(text, offset);
}

char32_t previous_char(std::string_view text, size_t& offset)
{
    size_t start = offset;
    do
        --start;
    while (start > 0 && (uint8_t(text[start]) & 0xc0) == 0x80 && offset - start < 4);
    size_t cursor = start;
    char32_t c = next_char(text, cursor);
    offset = start;
    return c;
}

void append_utf8(std::string& out, char32_t c)
{
    utf8proc_uint8_t buffer[4];
    auto n = utf8proc_encode_char(utf8proc_int32_t(c), buffer);
    out.append(reinterpret_cast<char const*>(buffer), size_t(n));
}

void append_upper(std::string& out, char32_t c)
{
    // The unconditional multi-character mappings of SpecialCasing that
    // utf8proc's one-to-one upper case lacks (the common Latin ones).
    switch (c) {
    case 0x00df: out += "SS"; return;
    case 0xfb00: out += "FF"; return;
    case 0xfb01: out += "FI"; return;
    case 0xfb02: out += "FL"; return;
    case 0xfb03: out += "FFI"; return;
    case 0xfb04: out += "FFL"; return;
    case 0xfb05:
    case 0xfb06: out += "ST"; return;
    case 0x0149: out += "\u02bcN"; return;
    default: append_utf8(out, char32_t(utf8proc_toupper(utf8proc_int32_t(c))));
    }
}

namespace {

/// One past the last LF before `offset` (a cluster always starts there).
size_t line_start_before(std::string_view text, size_t offset)
{
    if (offset == 0)
        return 0;
    auto p = text.rfind('\n', offset - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

}

size_t next_grapheme_start(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return text.size();
    // Breaking is stateful (regional indicator pairs, emoji sequences), so
    // the scan starts at a known boundary: the start of the offset's line.
    size_t cursor = line_start_before(text, offset == 0 ? 0 : offset - 1);
    utf8proc_int32_t state = 0;
    char32_t previous = next_char(text, cursor);
    while (cursor < text.size()) {
        size_t at = cursor;
        char32_t c = next_char(text, cursor);
        if (utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(c), &state) && at > offset)
            return at;
        previous = c;
    }
    return text.size();
}

size_t previous_grapheme_start(std::string_view text, size_t offset)
{
    if (offset == 0 || text.empty())
        return 0;
    // Two bytes back, so that a CR LF pair ending at `offset` is scanned whole.
    size_t cursor = offset >= 2 ? line_start_before(text, offset - 2) : 0;
    utf8proc_int32_t state = 0;
    size_t last_start = cursor;
    char32_t previous = next_char(text, cursor);
    while (cursor < text.size()) {
        size_t at = cursor;
        if (at >= offset)
            break;
        char32_t c = next_char(text, cursor);
        if (utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(c), &state))
            last_start = at;
        previous = c;
    }
    return last_start;
}

size_t chars_before(std::string_view text, size_t offset)
{
    size_t count = 0;
    for (size_t at = 0; at < offset && at < text.size(); ++count)
        next_char(text, at);
    return count;
}

}
