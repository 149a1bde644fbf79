#include "foundation/diff/headers.h"

#include "foundation/diff/quoting.h"

namespace foundation::diff::headers {

namespace {

std::string_view without_side_prefix(std::string_view name)
{
    if (name.starts_with("a/") || name.starts_with("b/"))
        name.remove_prefix(2);
    return name;
}

}

std::optional<std::string> header_line_path(std::string_view text)
{
    while (!text.empty() && text.back() == '\t')
        text.remove_suffix(1);
    if (text == "/dev/null")
        return std::nullopt;
    auto name = quoting::unquote(text);
    if (name.starts_with("a/") || name.starts_with("b/"))
        name.erase(0, 2);
    return name;
}

std::optional<std::string> agreed(std::string_view old_name, std::string_view new_name)
{
    auto left = without_side_prefix(old_name);
    auto right = without_side_prefix(new_name);
    if (left != right)
        return std::nullopt;
    return std::string(left);
}

}
