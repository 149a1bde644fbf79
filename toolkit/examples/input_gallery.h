#pragma once

// The gallery's input page: a text field fed by the keyboard and input
// methods, buttons reached with Tab and pressed with Enter, branches dragged
// onto a drop zone, a list of a million rows that scrolls with the wheel
// or jumps to a row, an activity log that keeps its newest line in view,
// a pad that tells single, double and triple clicks apart, the held
// modifiers, and a menu that gives focus back to what had it when it closes.

#include "toolkit/toolkit.h"

#include <optional>
#include <string>

namespace toolkit::gallery {

struct InputPage {
    FocusHandle field = FocusHandle().tab_stop(true);
    FocusHandle jump_button = FocusHandle().tab_stop(true);
    FocusHandle top_button = FocusHandle().tab_stop(true);
    FocusHandle add_button = FocusHandle().tab_stop(true);
    FocusHandle menu_button = FocusHandle().tab_stop(true);
    FocusHandle menu_focus;
    FocusRestore menu_restore;
    std::optional<Point> menu_at;
    std::string menu_choice;
    // The page itself takes focus on a click on its background, so that
    // modifier changes reach it.
    FocusHandle page_focus;
    std::shared_ptr<TextInputBuffer> buffer = std::make_shared<TextInputBuffer>();
    UniformListScrollHandle scroll;
    size_t selected = 0;
    std::string dropped = "Drop a branch here";
    bool drag_over = false;
    ScrollHandle log_scroll;
    size_t log_lines = 12;
    std::string last_click = "Click, double-click or triple-click here";
    Modifiers modifiers;

    AnyElement render(Window& window, Context<InputPage>& cx);
    void open_menu(Point at, Window& window);
    void close_menu(Window& window);
};

}
