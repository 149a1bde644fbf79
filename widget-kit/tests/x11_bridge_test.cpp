#include "widget-kit/desktop/x11_clipboard_bridge.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace widget_kit;

namespace {

/// Pastes CLIPBOARD as UTF8_STRING the way another X client does.
std::optional<std::string> paste_from_another_client()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return std::nullopt;
    auto atom = [&](char const* name) {
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    };
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    xcb_atom_t property = atom("QUILLMERE_TEST_PASTE"), utf8 = atom("UTF8_STRING");
    xcb_convert_selection(c, w, atom("CLIPBOARD"), utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::optional<std::string> text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && !text) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            if (notify->property != XCB_NONE) {
                auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, utf8, 0, 1 << 20), nullptr);
                text = std::string(static_cast<char const*>(xcb_get_property_value(reply)), size_t(xcb_get_property_value_length(reply)));
                std::free(reply);
            } else {
                text = std::string("<refused>");
            }
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return text;
}

}

TEST(X11ClipboardBridge, AnotherClientPastesWhatWasStored)
{
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    auto bridge = X11ClipboardBridge::open();
    ASSERT_TRUE(bridge.has_value()) << bridge.error();
    ASSERT_TRUE((*bridge)->store("héllo from the bridge").has_value());
    EXPECT_EQ(paste_from_another_client(), "héllo from the bridge");
    ASSERT_TRUE((*bridge)->store("second copy").has_value());
    EXPECT_EQ(paste_from_another_client(), "second copy");
}
