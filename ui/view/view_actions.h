#pragma once

// Actions a repository window's views handle while they have focus; when the
// dispatch reaches the application, its own handlers take them.

#include "toolkit/input/action.h"

namespace ui::view_actions {

struct ToggleCommandPalette final : toolkit::ActionOf<ToggleCommandPalette> {
    static constexpr std::string_view action_name = "text_input_diff_navigation::ToggleCommandPalette";
};
inline toolkit::ActionRegistration<ToggleCommandPalette> const register_toggle_command_palette;

struct LocateFileInExplorer final : toolkit::ActionOf<LocateFileInExplorer> {
    static constexpr std::string_view action_name = "text_input_diff_navigation::LocateFileInExplorer";
};
inline toolkit::ActionRegistration<LocateFileInExplorer> const register_locate_file_in_explorer;

}
