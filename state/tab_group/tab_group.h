#pragma once

// Tab groups: named, coloured groups of repository tabs, shared by the store,
// the session file, the profiles file and the views.

#include "state/session/path_keys.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace state::tab_group {

/// The identity of a tab group, unique among one store's groups.
struct TabGroupId {
    uint64_t value = 0;
    auto operator<=>(TabGroupId const&) const = default;
};

/// The nine group colours, in their fixed order.
enum class TabGroupColor : uint8_t { Grey, Blue, Red, Yellow, Green, Pink, Purple, Cyan, Orange };

inline constexpr std::array<TabGroupColor, 9> ALL_COLORS { TabGroupColor::Grey, TabGroupColor::Blue,
    TabGroupColor::Red, TabGroupColor::Yellow, TabGroupColor::Green, TabGroupColor::Pink, TabGroupColor::Purple,
    TabGroupColor::Cyan, TabGroupColor::Orange };

/// The text a colour is stored under.
std::string_view color_key(TabGroupColor color);
/// The name a colour is shown under.
std::string_view color_display_name(TabGroupColor color);
/// The colour stored under exactly this key, if any.
std::optional<TabGroupColor> color_from_key(std::string_view key);

struct TabGroup {
    TabGroupId id;
    std::string name;
    TabGroupColor color = TabGroupColor::Blue;
    bool collapsed = false;

    /// The trimmed name, or the colour's name when the name is blank.
    std::string display_label() const;
    bool operator==(TabGroup const&) const = default;
};

/// Memberships keyed by repository path, paths compared by components.
using Memberships = std::map<std::filesystem::path, TabGroupId, paths::PathLess>;

/// The tab groups of one window's store.
struct TabGroups {
    std::vector<TabGroup> groups;
    uint64_t next_id = 1;

    /// The first colour no group uses; Blue when all are in use.
    static TabGroupColor next_unused_color(std::vector<TabGroup> const& groups);
};

/// Stored groups handed to a store to restore.
struct RestoredTabGroups {
    std::vector<TabGroup> groups;
    Memberships memberships;
    bool operator==(RestoredTabGroups const&) const = default;
};

}
