#pragma once

// A view in a vertically scrolling box of bounded height, with the
// application's own scrollbar in a 16 px strip on its right.

#include "widget-kit/theme/app_theme.h"

#include "toolkit/element/div.h"
#include "toolkit/element/scroll_handle.h"

#include <optional>

namespace ui {

struct ScrollContainer {
    toolkit::ElementId id;
    toolkit::ElementId scrollbar_id;
    std::optional<toolkit::ElementId> outer_id;
    toolkit::ScrollHandle scroll_handle;
    float max_height = 0;

    /// The outer box holding the scrolling box (with `content`) and its scrollbar.
    toolkit::Div render(widget_kit::AppTheme const& theme, toolkit::AnyElement content) &&;
};

}
