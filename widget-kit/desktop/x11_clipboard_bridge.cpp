#include "widget-kit/desktop/x11_clipboard_bridge.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace widget_kit {

struct X11ClipboardBridge::State {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = 0, utf8_string = 0, targets = 0, wake = 0;
    std::mutex mutex; // guards `text` and `owned`
    std::string text;
    bool owned = false;
    std::thread server;

    ~State()
    {
        if (server.joinable()) {
            // Wake the serving thread with a message to our own window.
            xcb_client_message_event_t event {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = wake;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&event));
            xcb_flush(connection);
            server.join();
        }
        if (connection)
            xcb_disconnect(connection);
    }

    xcb_atom_t intern(char const* name)
    {
        auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        xcb_atom_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    void answer(xcb_selection_request_event_t const& request)
    {
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_NONE;
        xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
        {
            std::lock_guard lock(mutex);
            if (owned && request.selection == clipboard) {
                if (request.target == targets) {
                    xcb_atom_t offered[] = { targets, utf8_string };
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
                    notify.property = property;
                } else if (request.target == utf8_string
                    && text.size() <= xcb_get_maximum_request_length(connection) * 4 - 64) {
                    // FIXME: texts beyond one request need the INCR protocol; they are refused for now.
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8_string, 8,
                        uint32_t(text.size()), text.data());
                    notify.property = property;
                }
            }
        }
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&notify));
        xcb_flush(connection);
    }

    void serve()
    {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
            uint8_t type = event->response_type & 0x7f;
            bool stop = false;
            if (type == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            } else if (type == XCB_SELECTION_CLEAR) {
                std::lock_guard lock(mutex);
                owned = false;
                text.clear();
            } else if (type == XCB_CLIENT_MESSAGE) {
                stop = reinterpret_cast<xcb_client_message_event_t*>(event)->type == wake;
            }
            std::free(event);
            if (stop)
                return;
        }
    }
};

X11ClipboardBridge::X11ClipboardBridge(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

X11ClipboardBridge::~X11ClipboardBridge() = default;

std::expected<std::unique_ptr<X11ClipboardBridge>, std::string> X11ClipboardBridge::open()
{
    auto state = std::make_unique<State>();
    int screen_number = 0;
    state->connection = xcb_connect(nullptr, &screen_number);
    if (int error = xcb_connection_has_error(state->connection))
        return std::unexpected("cannot connect to the X server (error " + std::to_string(error) + ")");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(state->connection));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return std::unexpected(std::string("the X server has no screen"));
    state->window = xcb_generate_id(state->connection);
    xcb_create_window(state->connection, XCB_COPY_FROM_PARENT, state->window, screens.data->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, screens.data->root_visual, 0, nullptr);
    state->clipboard = state->intern("CLIPBOARD");
    state->utf8_string = state->intern("UTF8_STRING");
    state->targets = state->intern("TARGETS");
    state->wake = state->intern("_QUILLMERE_CLIPBOARD_BRIDGE_STOP");
    if (!state->clipboard || !state->utf8_string || !state->targets || !state->wake)
        return std::unexpected(std::string("cannot intern the clipboard atoms"));
    xcb_flush(state->connection);
    state->server = std::thread([raw = state.get()] { raw->serve(); });
    return std::unique_ptr<X11ClipboardBridge>(new X11ClipboardBridge(std::move(state)));
}

std::expected<void, std::string> X11ClipboardBridge::store(std::string text)
{
    auto& s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        s.text = std::move(text);
        s.owned = true;
    }
    xcb_set_selection_owner(s.connection, s.window, s.clipboard, XCB_CURRENT_TIME);
    auto cookie = xcb_get_selection_owner(s.connection, s.clipboard);
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(s.connection, cookie, nullptr);
    bool ours = reply && reply->owner == s.window;
    std::free(reply);
    if (!ours) {
        std::lock_guard lock(s.mutex);
        s.owned = false;
        return std::unexpected(std::string("the X server did not give us the CLIPBOARD selection"));
    }
    return {};
}

}
