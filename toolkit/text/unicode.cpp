#include "toolkit/text/unicode.h"

namespace toolkit::unicode {

char32_t decode_utf8(std::string_view text, size_t& offset)
{
    auto const byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(offset);
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || offset + length > text.size()) {
        ++offset;
        return 0xfffd;
    }
    char32_t c = lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char const next = byte(offset + i);
        if ((next & 0xc0) != 0x80) {
            ++offset;
            return 0xfffd;
        }
        c = (c << 6) | (next & 0x3f);
    }
    offset += length;
    return c;
}

bool is_char_boundary(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return offset == text.size();
    return (static_cast<unsigned char>(text[offset]) & 0xc0) != 0x80;
}

size_t floor_char_boundary(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return text.size();
    while (offset > 0 && !is_char_boundary(text, offset))
        --offset;
    return offset;
}

bool is_cjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11ff) || (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xa960 && c <= 0xa97f)
        || (c >= 0xac00 && c <= 0xd7ff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f)
        || (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x3fffd);
}

bool is_whitespace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0x00a0 || (c >= 0x2000 && c <= 0x200a);
}

bool is_emoji_presentation(char32_t c)
{
    return (c >= 0x1f300 && c <= 0x1f64f) || (c >= 0x1f680 && c <= 0x1f6ff) || (c >= 0x1f900 && c <= 0x1f9ff)
        || (c >= 0x1fa70 && c <= 0x1faff) || (c >= 0x1f1e6 && c <= 0x1f1ff);
}

bool is_cluster_extender(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036f) || (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x1dc0 && c <= 0x1dff)
        || (c >= 0x20d0 && c <= 0x20ff) || (c >= 0xfe20 && c <= 0xfe2f) || (c >= 0xfe00 && c <= 0xfe0f)
        || c == 0x200d || c == 0x200c || (c >= 0x1f3fb && c <= 0x1f3ff) || (c >= 0xe0020 && c <= 0xe007f)
        || (c >= 0xe0100 && c <= 0xe01ef) || (c >= 0x064b && c <= 0x065f) || c == 0x0670;
}

}
