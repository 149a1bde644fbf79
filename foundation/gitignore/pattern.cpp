#include "foundation/gitignore/pattern.h"

namespace foundation::gitignore::pattern {

std::string escape_literal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == '\\' || c == ']')
            out += '\\';
        out += c;
    }
    return out;
}

std::string anchored(std::span<std::string_view const> components)
{
    std::string out;
    for (auto component : components) {
        out += '/';
        out += escape_literal(component);
    }
    return out;
}

std::string escape_trailing_spaces(std::string_view text)
{
    size_t kept = text.find_last_not_of(' ');
    kept = kept == std::string_view::npos ? 0 : kept + 1;
    size_t spaces = text.size() - kept;
    std::string out(text.substr(0, kept));
    for (size_t i = 0; i < spaces; ++i)
        out += "\\ ";
    return out;
}

}
