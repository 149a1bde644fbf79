#include "widget-kit/desktop/url_policy.h"

#include <algorithm>
#include <string>

namespace widget_kit::url_policy {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

}

bool is_supported_link_url(std::string_view url)
{
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    auto scheme = url.substr(0, colon);
    if (!is_ascii_letter(scheme[0]))
        return false;
    for (char c : scheme.substr(1))
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.')
            return false;
    for (std::string_view refused : { "javascript", "data", "vbscript", "file" })
        if (equals_ignoring_ascii_case(scheme, refused))
            return false;
    auto rest = url.substr(colon + 1);
    if (equals_ignoring_ascii_case(scheme, "mailto"))
        return !rest.empty();
    return rest.starts_with("//") && rest.size() > 2;
}

}
