#pragma once

// An X11 selection owner of our own for the CLIPBOARD, used where the
// framework's clipboard does not reach other applications (WSLg). It keeps
// its own connection to the X server and a hidden window, and a serving
// thread answers other clients' requests (TARGETS and UTF8_STRING) until
// another client takes the selection or the bridge is closed.

#include <expected>
#include <memory>
#include <string>

namespace widget_kit {

class X11ClipboardBridge {
public:
    /// Connects to the server named by DISPLAY and starts serving.
    static std::expected<std::unique_ptr<X11ClipboardBridge>, std::string> open();
    ~X11ClipboardBridge();
    X11ClipboardBridge(X11ClipboardBridge const&) = delete;
    X11ClipboardBridge& operator=(X11ClipboardBridge const&) = delete;

    /// Owns CLIPBOARD with `text` as UTF8_STRING; fails unless the server
    /// confirms the ownership.
    std::expected<void, std::string> store(std::string text);

private:
    struct State;
    explicit X11ClipboardBridge(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}
