#include "foundation/squash/words.h"

#include <array>

namespace foundation::squash {

namespace {

// The length of the white-space character at `at` in UTF-8, or 0 when there is none.
size_t space_length(std::string_view text, size_t at)
{
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d))
        return 1;
    static constexpr std::array<std::string_view, 20> wide = {
        "\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83",
        "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a",
        "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80", "\xe2\x80\x8a",
    };
    for (auto space : wide)
        if (text.substr(at).starts_with(space))
            return space.size();
    return 0;
}

}

std::vector<std::string_view> split_words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    size_t start = std::string_view::npos;
    while (i < line.size()) {
        size_t space = space_length(line, i);
        if (space) {
            if (start != std::string_view::npos)
                words.push_back(line.substr(start, i - start));
            start = std::string_view::npos;
            i += space;
        } else {
            if (start == std::string_view::npos)
                start = i;
            ++i;
        }
    }
    if (start != std::string_view::npos)
        words.push_back(line.substr(start));
    return words;
}

std::string_view trim_unicode_whitespace(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t space = space_length(text, begin);
        if (!space)
            break;
        begin += space;
    }
    text.remove_prefix(begin);
    // Trailing: find the end of the last non-space character.
    size_t end = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t space = space_length(text, i);
        if (space) {
            i += space;
        } else {
            ++i;
            end = i;
        }
    }
    return text.substr(0, end);
}

}
