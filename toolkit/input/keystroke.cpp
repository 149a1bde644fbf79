#include "toolkit/input/keystroke.h"

#include "foundation/util/text_utils.h"

#include <algorithm>
#include <array>
#include <vector>

namespace toolkit {

namespace {

// Sets the flag a modifier word names; false when the word is not one.
bool apply_modifier(std::string_view word, Modifiers& m)
{
    std::string w = foundation::text_utils::ascii_lowercase(word);
    if (w == "ctrl" || w == "secondary")
        m.control = true;
    else if (w == "alt")
        m.alt = true;
    else if (w == "shift")
        m.shift = true;
    else if (w == "fn")
        m.function = true;
    else if (w == "cmd" || w == "super" || w == "win")
        m.platform = true;
    else
        return false;
    return true;
}

}

std::optional<Keystroke> Keystroke::parse(std::string_view text)
{
    if (text.empty() || text.find_first_of(" \t\n") != std::string_view::npos)
        return std::nullopt;
    // Split on "-", but a trailing "-" after a separator is the minus key.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t dash = text.find('-', start);
        if (dash == start && dash + 1 == text.size()) {
            parts.push_back(text.substr(dash, 1));
            break;
        }
        if (dash == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    Keystroke k;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (!apply_modifier(parts[i], k.modifiers))
            return std::nullopt;
    std::string_view key = parts.back();
    if (key.empty())
        return std::nullopt;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        k.modifiers.shift = true;
    k.key = foundation::text_utils::ascii_lowercase(key);
    return k;
}

std::string Keystroke::to_string() const
{
    std::string out;
    auto add = [&](bool on, char const* word) {
        if (on) {
            out += word;
            out += '-';
        }
    };
    add(modifiers.control, "ctrl");
    add(modifiers.alt, "alt");
    add(modifiers.shift, "shift");
    add(modifiers.platform, "super");
    add(modifiers.function, "fn");
    return out + key;
}

bool is_modifier_key(std::string_view key)
{
    static constexpr std::array names { "control", "alt", "shift", "platform", "function", "super", "ctrl", "cmd", "win", "fn" };
    return std::ranges::find(names, key) != names.end();
}

}
