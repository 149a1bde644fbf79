#pragma once

// The gallery's input page: a text field fed by the keyboard and input
// methods, buttons reached with Tab and pressed with Enter, branches dragged
// onto a drop zone, and a list of a million rows that scrolls with the wheel
// or jumps to a row.

#include "toolkit/toolkit.h"

#include <string>

namespace toolkit::gallery {

struct InputPage {
    FocusHandle field = FocusHandle().tab_stop(true);
    FocusHandle jump_button = FocusHandle().tab_stop(true);
    FocusHandle top_button = FocusHandle().tab_stop(true);
    std::shared_ptr<TextInputBuffer> buffer = std::make_shared<TextInputBuffer>();
    UniformListScrollHandle scroll;
    size_t selected = 0;
    std::string dropped = "Drop a branch here";
    bool drag_over = false;

    AnyElement render(Window& window, Context<InputPage>& cx);
};

}
