#pragma once

// The window's tooltip for content without a tooltip hook of its own
// (truncated labels, diff rows, rows inside popovers). Content names the
// text under the pointer; once the pointer has rested within 2 px of one
// spot for 500 ms the host draws one bubble near it, in a layer over the
// whole window. A shown bubble stays until the pointer moves more than
// 6 px away, the text changes or the host is cleared.

#include "widget-kit/theme/app_theme.h"

#include "foundation/util/shared_string.h"

#include "toolkit/app/app.h"
#include "toolkit/app/task.h"
#include "toolkit/element/element.h"
#include "toolkit/geometry/geometry.h"

#include <chrono>
#include <optional>

namespace ui {

class TooltipHost;
using TooltipHostContext = toolkit::Context<TooltipHost>;

class TooltipHost {
public:
    static constexpr auto reveal_delay = std::chrono::milliseconds(500);

    explicit TooltipHost(widget_kit::AppTheme theme)
        : theme(theme)
    {
    }

    /// Requests a text (or none); restarts the reveal only when it differs from the current request.
    void set_tooltip_text_if_changed(std::optional<foundation::SharedString> text, TooltipHostContext& cx);
    /// Brings the reveal state in line with the requested text.
    void sync_tooltip_state(TooltipHostContext& cx);
    void on_mouse_moved(toolkit::Point pointer, TooltipHostContext& cx);
    void begin_reveal(foundation::SharedString text, TooltipHostContext& cx);
    /// Hides everything at once.
    void clear_tooltip(TooltipHostContext& cx);
    toolkit::AnyElement render(toolkit::Window& window, TooltipHostContext& cx);

    widget_kit::AppTheme theme;
    std::optional<toolkit::Task> delay_task;
    std::optional<foundation::SharedString> hovered_text;
    std::optional<foundation::SharedString> synced_text;
    std::optional<foundation::SharedString> visible_text;
    uint64_t generation = 0;
    toolkit::Point pointer;
    std::optional<toolkit::Point> reveal_origin;
    std::optional<toolkit::Point> shown_at;
};

}
