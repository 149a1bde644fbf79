#include "ui/app/closing.h"

#include "toolkit/window/window.h"
#include "ui/app/open_window.h"
#include "ui/app/window_registry.h"
#include "ui/view/quillmere_view.h"

#include <xcb/xcb.h>

#include <limits>

namespace ui::app {

using namespace toolkit;

namespace {

void remove_and_promote(Window& window, App& app)
{
    window.remove();
    app.defer([](App& app) { promote_a_main_window_once_closed(app); });
}

}

bool should_close_window(Window& window, App& app)
{
    // The window runs the hook inside an update of its own, and answers yes by
    // itself when it is asked during another one.
    if (app.quitting() || !app.window(window.id()))
        return true;
    close_window_or_warn(window, app);
    return false;
}

void close_window_or_warn(Window& window, App& app)
{
    if (hide_last_window_to_tray(window, app))
        return;
    if (request_close_window_or_warn(app, window.id()))
        return;
    remove_and_promote(window, app);
}

void close_window_by_id_or_warn(App& app, WindowId id)
{
    if (!normal_quillmere_window_by_id(app, id))
        return;
    Window* window = app.window(id);
    if (window && hide_last_window_to_tray(*window, app))
        return;
    if (request_close_window_or_warn(app, id))
        return;
    if ((window = app.window(id)))
        remove_and_promote(*window, app);
    else
        app.defer([](App& app) { promote_a_main_window_once_closed(app); });
}

void close_active_window_or_warn(App& app)
{
    auto active = app.active_window();
    if (!active)
        return;
    if (normal_quillmere_window_by_id(app, *active)) {
        close_window_by_id_or_warn(app, *active);
        return;
    }
    if (Window* window = app.window(*active))
        window->remove();
}

bool request_close_window_or_warn(App& app, WindowId id)
{
    auto entry = normal_quillmere_window_by_id(app, id);
    if (!entry || !entry->view.upgrade())
        return false;
    // FIXME: ask about unsaved in-pane edits, then about terminals running
    // commands, once windows have an editor and terminals; until then there
    // is nothing a close could lose.
    return false;
}

bool hide_last_window_to_tray(Window& window, App& app)
{
    if (app.window_ids().size() != 1)
        return false;
    // FIXME: there is no tray icon yet, so the last window always closes; with
    // one, it is unmapped with `x11_set_mapped` (or minimised on Wayland),
    // listed in HiddenWindows and the tray's notice is shown once.
    (void)window;
    return false;
}

bool x11_set_mapped(uint32_t window, bool mapped)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return false;
    }
    // Unchecked: the request has no reply and an error from the server is dropped.
    if (mapped)
        xcb_map_window(connection, window);
    else
        xcb_unmap_window(connection, window);
    bool flushed = xcb_flush(connection) > 0 && !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return flushed;
}

void quit_app_or_warn(App& app)
{
    // FIXME: the unsaved-edits and running-terminal questions come first once
    // windows have an editor and terminals.
    app.quit();
}

}
