#pragma once

// The headless backend: windows without a display or GPU. The element tree,
// layout, hit testing and dispatch are the real ones; presenting a frame only
// counts it (tests read the window's scene). Time is a fake clock and
// background work runs when the test parks the app, so runs are repeatable.

#include "toolkit/app/app.h"
#include "toolkit/app/clock.h"
#include "toolkit/element/element_id.h"
#include "toolkit/forward.h"
#include "toolkit/input/click_counter.h"
#include "toolkit/scene/atlas_registry.h"
#include "toolkit/services/scripted_desktop_services.h"
#include "toolkit/window/platform.h"

#include <vector>

namespace toolkit {

class HeadlessPlatformWindow final : public PlatformWindow {
public:
    HeadlessPlatformWindow(WindowOptions const& options, PlatformWindowCallbacks& callbacks);

    Size content_size() const override { return m_size; }
    float scale_factor() const override { return m_scale; }
    Bounds bounds() const override { return { m_origin, m_size }; }
    Point mouse_position() const override { return m_mouse; }
    WindowAppearance appearance() const override { return m_appearance; }
    bool is_active() const override { return m_active; }
    bool is_maximized() const override { return m_maximized; }
    bool is_fullscreen() const override { return m_fullscreen; }
    bool is_minimized() const override { return m_minimized; }
    Tiling tiling() const override { return {}; }
    WindowDecorations decorations() const override { return m_decorations; }
    void set_title(std::string const& title) override { m_title = title; }
    void set_cursor(CursorStyle style) override { m_cursor = style; }
    void minimize() override { m_minimized = true; }
    void toggle_maximized() override { m_maximized = !m_maximized; }
    void toggle_fullscreen() override { m_fullscreen = !m_fullscreen; }
    void activate() override;
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    void begin_move() override { ++m_move_requests; }
    void begin_resize(ResizeEdge edge) override { m_last_resize_edge = edge; }
    void show_window_menu(Point) override { }
    void set_client_inset(float inset) override { m_client_inset = inset; }
    std::optional<uint64_t> native_x11_window() const override { return std::nullopt; }
    void present(Scene const&, AtlasRegistry const&) override { ++m_frames; }
    void request_close() override;

    // Test controls
    void resize(Size size, float scale = 1);
    void set_appearance(WindowAppearance appearance);
    std::string const& title() const { return m_title; }
    CursorStyle cursor() const { return m_cursor; }
    int frames_presented() const { return m_frames; }
    int move_requests() const { return m_move_requests; }
    PlatformWindowCallbacks& callbacks() { return m_callbacks; }

private:
    PlatformWindowCallbacks& m_callbacks;
    Size m_size;
    Point m_origin;
    float m_scale = 1;
    Point m_mouse;
    WindowAppearance m_appearance = WindowAppearance::Light;
    WindowDecorations m_decorations;
    std::string m_title;
    CursorStyle m_cursor = CursorStyle::Arrow;
    bool m_active = false, m_maximized = false, m_fullscreen = false, m_minimized = false, m_visible = true;
    int m_frames = 0;
    int m_move_requests = 0;
    std::optional<ResizeEdge> m_last_resize_edge;
    float m_client_inset = 0;
};

class HeadlessPlatform final : public Platform {
public:
    Clock const& clock() const override { return m_clock; }
    FakeClock& fake_clock() { return m_clock; }
    bool deterministic() const override { return true; }
    std::unique_ptr<PlatformWindow> open_window(WindowOptions const& options, PlatformWindowCallbacks& callbacks) override;
    void run(App& app) override;
    void quit() override { m_quit = true; }
    void wake() override { }
    std::vector<DisplayInfo> displays() const override { return { DisplayInfo { 1, { {}, { 1920, 1080 } }, 1 } }; }
    std::optional<DisplayInfo> primary_display() const override { return displays().front(); }
    DesktopServices& desktop_services() override { return m_services; }
    void write_clipboard_text(std::string const& text) override { m_clipboard = text; }
    std::optional<std::string> read_clipboard_text() override { return m_clipboard; }
    AtlasRegistry& atlases() override { return m_atlases; }

    bool quit_requested() const { return m_quit; }
    /// The scripted answers of path choosers and the record of opened links.
    ScriptedDesktopServices& scripted_services() { return m_services; }

private:
    FakeClock m_clock;
    AtlasRegistry m_atlases;
    bool m_quit = false;
    ScriptedDesktopServices m_services;
    std::optional<std::string> m_clipboard;
};

/// Drives one window of a headless app the way a user would.
class TestWindow {
public:
    TestWindow(App& app, WindowId id);

    Window& window();
    HeadlessPlatformWindow& platform_window();
    /// Draws if anything changed.
    void draw();
    /// The bounds of the element with `id` in the last frame; fails the
    /// calling test (by returning empty bounds) when it was not drawn.
    std::optional<Bounds> bounds_of(ElementId const& id);
    /// The bounds of every element drawn with `id` in the last frame drawn.
    std::vector<Bounds> all_element_bounds(ElementId const& id);
    void mouse_move(Point p);
    /// Presses count as double or triple clicks when they follow each other
    /// closely in (fake) time and place, as on a desktop.
    void mouse_down(Point p, MouseButton button = MouseButton::Left);
    void mouse_up(Point p, MouseButton button = MouseButton::Left);
    /// Press and release at `p`.
    void click(Point p, MouseButton button = MouseButton::Left);
    /// Click at the centre of the element with `id`; false if it is not drawn.
    bool click_element(ElementId const& id);
    /// A touchpad scroll of `delta` pixels at `p`.
    void scroll(Point p, Point delta);
    /// A mouse wheel turned by `lines` at `p`.
    void scroll_lines(Point p, Point lines);
    /// Holds `modifiers` from now on (mouse events carry them); a change
    /// reaches the modifier listeners as pressing a modifier key would.
    void set_modifiers(Modifiers modifiers);
    /// Presses the keystroke written as "ctrl-s" (and draws); true when handled.
    bool press(std::string_view keystroke, std::string key_char = {});
    /// Advances the fake clock and runs what became due.
    void advance_clock(Duration d);

private:
    App& m_app;
    WindowId m_id;
    std::optional<MouseButton> m_pressed;
    Modifiers m_modifiers;
    ClickCounter m_clicks;
};

}
