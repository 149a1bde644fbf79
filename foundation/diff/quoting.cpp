#include "foundation/diff/quoting.h"

#include "foundation/process/output_text.h"

namespace foundation::diff::quoting {

namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

}

std::optional<std::pair<std::string, std::string_view>> split_quoted(std::string_view text)
{
    if (text.size() < 2 || text.front() != '"')
        return std::nullopt;
    std::string bytes;
    size_t i = 1;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            return std::pair { process::output_text::bytes_to_text_lossy(bytes), text.substr(i + 1) };
        }
        if (c != '\\') {
            bytes += c;
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            return std::nullopt;
        char escaped = text[i + 1];
        i += 2;
        switch (escaped) {
        case 'a': bytes += '\a'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'v': bytes += '\v'; break;
        default:
            if (is_octal(escaped)) {
                unsigned value = static_cast<unsigned>(escaped - '0');
                for (int digits = 1; digits < 3 && i < text.size() && is_octal(text[i]); ++digits, ++i)
                    value = value * 8 + static_cast<unsigned>(text[i] - '0');
                bytes += value > 255 ? '?' : static_cast<char>(value);
            } else {
                // Any other escaped character stands for itself; the bytes of a
                // multi-byte character follow unescaped and are copied as they come.
                bytes += escaped;
            }
        }
    }
    return std::nullopt;
}

std::string unquote(std::string_view text)
{
    if (auto split = split_quoted(text); split && split->second.empty())
        return std::move(split->first);
    return std::string(text);
}

}
