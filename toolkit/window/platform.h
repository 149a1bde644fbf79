#pragma once

// The seam between the platform-free window and a real (SDL2) or headless
// backend. The window drives a `PlatformWindow`; the backend calls back
// through `PlatformWindowCallbacks` for input, resizes and lifecycle.

#include "toolkit/app/clock.h"
#include "toolkit/forward.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/window/input_event.h"
#include "toolkit/window/window_options.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

/// What a platform window reports to its window.
class PlatformWindowCallbacks {
public:
    virtual ~PlatformWindowCallbacks() = default;
    virtual void on_input(InputEvent const& event) = 0;
    virtual void on_resize(Size size, float scale_factor) = 0;
    virtual void on_active_changed(bool active) = 0;
    virtual void on_appearance_changed(WindowAppearance appearance) = 0;
    /// Whether the window may close now (the should-close hook).
    virtual bool on_should_close() = 0;
    virtual void on_close() = 0;
    /// What the point does for the window manager (client-side decorations).
    virtual WindowControlArea hit_test_window_control(Point position) = 0;
    virtual void on_expose() = 0;
    virtual void on_key_down(KeyDownEvent const&) { }
    /// The held modifiers changed with no other key.
    virtual void on_modifiers_changed(Modifiers) { }
    /// Text committed by the keyboard or an input method.
    virtual void on_text_input(std::string const&) { }
    /// An input method's composition and its caret, in UTF-16 units.
    virtual void on_text_editing(std::string const&, size_t) { }
    /// Files dropped onto the window from another application at `position`.
    virtual void on_file_drop(std::vector<std::string> const&, Point) { }
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    /// The drawable area in logical pixels.
    virtual Size content_size() const = 0;
    virtual float scale_factor() const = 0;
    /// The window's outer bounds on the screen, in logical pixels.
    virtual Bounds bounds() const = 0;
    virtual Point mouse_position() const = 0;
    virtual WindowAppearance appearance() const = 0;
    virtual bool is_active() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual bool is_minimized() const = 0;
    virtual Tiling tiling() const = 0;
    virtual WindowDecorations decorations() const = 0;
    virtual void set_title(std::string const& title) = 0;
    virtual void set_cursor(CursorStyle style) = 0;
    virtual void minimize() = 0;
    virtual void toggle_maximized() = 0;
    virtual void toggle_fullscreen() = 0;
    virtual void activate() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    /// Hands the window to the window manager for an interactive move.
    virtual void begin_move() = 0;
    virtual void begin_resize(ResizeEdge edge) = 0;
    virtual void show_window_menu(Point position) = 0;
    /// Tells client-side decorations how far the visible frame is inset.
    virtual void set_client_inset(float inset) = 0;
    /// The X11 window id, when the window is an X11 window.
    virtual std::optional<uint64_t> native_x11_window() const = 0;
    /// Draws the frame.
    virtual void present(Scene const& scene, AtlasRegistry const& atlases) = 0;
    virtual void request_close() = 0;
    /// Where the input method's candidate window should go (window coordinates).
    virtual void set_ime_cursor_area(Bounds) { }
};

/// Windows, the loop and desktop services.
class Platform {
public:
    virtual ~Platform() = default;
    virtual Clock const& clock() const = 0;
    /// True for the headless backend: background work runs when tests say so.
    virtual bool deterministic() const = 0;
    virtual std::unique_ptr<PlatformWindow> open_window(WindowOptions const& options, PlatformWindowCallbacks& callbacks) = 0;
    /// Runs the event loop until `quit`.
    virtual void run(App& app) = 0;
    virtual void quit() = 0;
    /// Wakes a sleeping loop; callable from any thread.
    virtual void wake() = 0;
    virtual std::vector<DisplayInfo> displays() const = 0;
    virtual std::optional<DisplayInfo> primary_display() const = 0;
    /// Path choosers and opening links.
    virtual DesktopServices& desktop_services() = 0;
    virtual void write_clipboard_text(std::string const& text) = 0;
    virtual std::optional<std::string> read_clipboard_text() = 0;
    /// The atlases sprites of every window come from.
    virtual AtlasRegistry& atlases() = 0;
};

}
