#include "ui/view/components/repository_badge.h"

#include "widget-kit/kit/char_class.h"

#include <utf8proc.h>

#include <algorithm>
#include <vector>

namespace ui::repository_badge {

namespace {

bool is_upper(char32_t c) { return utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_LU; }
bool is_lower(char32_t c) { return utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_LL; }

/// The full upper-case form: utf8proc maps one character to one, so the
/// expanding case seen in names (ß to SS) is spelled out.
std::u32string upper_case(char32_t c)
{
    if (c == U'\u00df')
        return U"SS";
    return std::u32string(1, char32_t(utf8proc_toupper(utf8proc_int32_t(c))));
}

}

std::string repository_initials(std::string_view name)
{
    std::vector<char32_t> chars;
    for (size_t i = 0; i < name.size();)
        chars.push_back(widget_kit::char_class::next_char(name, i));
    std::vector<size_t> chosen;
    auto alnum = [](char32_t c) { return widget_kit::char_class::is_alphanumeric(c); };
    for (size_t i = 0; i < chars.size() && chosen.size() < 2; ++i) {
        if (!alnum(chars[i]))
            continue;
        if (i == 0 || !alnum(chars[i - 1]) || (is_lower(chars[i - 1]) && is_upper(chars[i])))
            chosen.push_back(i);
    }
    for (size_t i = 0; i < chars.size() && chosen.size() < 2; ++i)
        if (alnum(chars[i]) && std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            chosen.push_back(i);
    std::string out;
    size_t count = 0;
    for (size_t i : chosen) {
        for (char32_t u : upper_case(chars[i])) {
            if (count == 2)
                break;
            widget_kit::char_class::append_utf8(out, u);
            ++count;
        }
    }
    return out.empty() ? "?" : out;
}

}
