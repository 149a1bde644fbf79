#include "state/tab_group/tab_group.h"

#include "state/session/path_keys.h"

namespace state::tab_group {

namespace {

struct ColorNames {
    std::string_view key;
    std::string_view display;
};

constexpr ColorNames NAMES[] = {
    { "grey", "Grey" },
    { "blue", "Blue" },
    { "red", "Red" },
    { "yellow", "Yellow" },
    { "green", "Green" },
    { "pink", "Pink" },
    { "purple", "Purple" },
    { "cyan", "Cyan" },
    { "orange", "Orange" },
};

}

std::string_view color_key(TabGroupColor color) { return NAMES[static_cast<size_t>(color)].key; }

std::string_view color_display_name(TabGroupColor color) { return NAMES[static_cast<size_t>(color)].display; }

std::optional<TabGroupColor> color_from_key(std::string_view key)
{
    for (auto color : ALL_COLORS) {
        if (color_key(color) == key)
            return color;
    }
    return std::nullopt;
}

std::string TabGroup::display_label() const
{
    auto trimmed = paths::trim_unicode_whitespace(name);
    if (!trimmed.empty())
        return std::string(trimmed);
    return std::string(color_display_name(color));
}

TabGroupColor TabGroups::next_unused_color(std::vector<TabGroup> const& groups)
{
    for (auto color : ALL_COLORS) {
        bool used = false;
        for (auto const& group : groups)
            used = used || group.color == color;
        if (!used)
            return color;
    }
    return TabGroupColor::Blue;
}

}
