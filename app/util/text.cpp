#include "app/util/text.h"

#include "foundation/util/text_utils.h"

#include <fmt/format.h>

namespace app::text {

std::string trim(std::string_view text)
{
    return std::string(foundation::text_utils::trim_ascii_whitespace(text));
}

std::string quote_like_git(std::string_view name)
{
    auto escape = [](unsigned char c) -> char const* {
        switch (c) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\v': return "\\v";
        case '\f': return "\\f";
        case '\r': return "\\r";
        case '"': return "\\\"";
        case '\\': return "\\\\";
        default: return nullptr;
        }
    };
    std::string quoted = "\"";
    bool needed = false;
    for (size_t i = 0; i < name.size();) {
        auto c = static_cast<unsigned char>(name[i]);
        size_t valid = c < 0x80 ? 1 : foundation::text_utils::valid_utf8_prefix(name.substr(i, 4));
        if (c >= 0x80 && valid > 0) {
            // A whole UTF-8 character stays as it is.
            size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (valid >= length) {
                quoted += name.substr(i, length);
                i += length;
                continue;
            }
        }
        if (auto const* text = escape(c)) {
            quoted += text;
            needed = true;
        } else if (c < 0x20 || c == 0x7F || c >= 0x80) {
            quoted += fmt::format("\\{:03o}", c);
            needed = true;
        } else {
            quoted += static_cast<char>(c);
        }
        ++i;
    }
    if (!needed)
        return std::string(name);
    return quoted + "\"";
}

}
