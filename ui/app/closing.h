#pragma once

// Closing repository windows and quitting. Before a window goes it may be
// hidden to the tray (when it is the last one and the tray icon is shown) or
// a question may be asked first (unsaved in-pane edits, then terminals still
// running commands); after it went, a main window is promoted when needed.

#include "toolkit/app/app.h"

#include <cstdint>

namespace toolkit {
class Window;
}

namespace ui::app {

/// The should-close hook of a repository window: false keeps it (closing goes through `close_window_or_warn`).
bool should_close_window(toolkit::Window& window, toolkit::App& app);

void close_window_or_warn(toolkit::Window& window, toolkit::App& app);
void close_window_by_id_or_warn(toolkit::App& app, toolkit::WindowId id);
void close_active_window_or_warn(toolkit::App& app);
/// True when a question is now pending in the window and it must stay.
bool request_close_window_or_warn(toolkit::App& app, toolkit::WindowId id);
/// True when the window was hidden to the tray instead of closed.
bool hide_last_window_to_tray(toolkit::Window& window, toolkit::App& app);
/// Maps or unmaps an X11 window over a connection of its own; true when sent and flushed.
bool x11_set_mapped(uint32_t window, bool mapped);
void quit_app_or_warn(toolkit::App& app);

}
