#pragma once

// A window: the platform-free half that builds, lays out, prepaints and
// paints the element tree of its root view each frame, keeps persistent
// element state, hitboxes and event listeners, and dispatches input. The
// other half is a `PlatformWindow` (SDL2 on a desktop, headless in tests).
// What boxes hand down to their children is in frame_stacks.h, hit testing
// in hit_test.h and the state kept across frames in element_state_store.h;
// the queries only tests make are on `TestWindow`.
//
// Sections: construction and root view; frame; geometry and text; element
// ids and state; masks and opacity; hitboxes and cursors; painting;
// deferred draws; input; window controls and lifecycle.

#include "toolkit/app/app.h"
#include "toolkit/element/element.h"
#include "toolkit/element/frame_arena.h"
#include "toolkit/element/text_backend.h"
#include "toolkit/forward.h"
#include "toolkit/input/key_dispatch.h"
#include "toolkit/layout/flex_layout.h"
#include "toolkit/scene/path_builder.h"
#include "toolkit/scene/scene.h"
#include "toolkit/window/element_state_store.h"
#include "toolkit/window/frame_stacks.h"
#include "toolkit/window/hit_test.h"
#include "toolkit/window/hitbox.h"
#include "toolkit/window/input_event.h"
#include "toolkit/window/platform.h"
#include "toolkit/window/window_options.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace toolkit {

class Window final : public PlatformWindowCallbacks {
public:
    Window(App& app, WindowId id, WindowOptions options);
    ~Window() override;
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    /// Opens the platform window; called by App::open_window.
    bool open_platform_window();
    template<typename V>
    void set_root_view(Entity<V> view);
    WindowId id() const { return m_id; }
    EntityId root_view_id() const { return m_root_view_id; }
    std::type_index root_view_type() const { return m_root_view_type; }
    App& app() { return m_app; }

    // Frame -----------------------------------------------------------------

    void draw();
    bool is_dirty() const { return m_dirty; }
    void mark_dirty();
    void refresh() { mark_dirty(); }
    /// Draws another frame soon (animations).
    void request_animation_frame();
    /// Runs `fn` after the next frame is drawn.
    void on_next_frame(std::function<void(Window&, App&)> fn);
    /// True when the view was rendered into this window's last frame.
    bool shows_entity(EntityId id) const { return m_rendered_views.contains(id); }
    void note_rendered_view(EntityId id) { m_rendered_views.insert(id); }
    uint64_t frame_number() const { return m_frame; }
    Instant now() const { return m_app.clock().now(); }

    // Geometry and text -----------------------------------------------------

    /// The drawable size in logical pixels.
    Size viewport_size() const;
    float scale_factor() const;
    /// 16 × the UI scale.
    float rem_size() const { return 16.f * m_app.ui_scale(); }
    /// The height of a line of the window's default text: what a wheel
    /// counting lines scrolls per line.
    float line_height() const { return std::round(rem_size() * 1.25f); }
    TextBackend& text_backend() { return *m_text_backend; }
    void set_text_backend(std::shared_ptr<TextBackend> system);
    /// The text style inherited at this point of the tree.
    TextStyle const& text_style() const { return m_stacks.text_style(); }
    LayoutEngine& layout_engine() { return m_layout; }

    // Element ids and state -------------------------------------------------

    /// The levels boxes hand down while the tree is walked; opened by the
    /// scope objects of frame_stacks.h.
    FrameStacks& frame_stacks() { return m_stacks; }
    GlobalElementId current_global_id() const { return m_stacks.current_global_id(); }
    /// The state of type S kept under `id` (created with its default); kept
    /// across frames for as long as some frame asks for it.
    template<typename S>
    S& element_state(GlobalElementId id) { return m_element_state.get<S>(id, m_frame); }
    /// The state if it exists, without keeping it alive.
    template<typename S>
    S* find_element_state(GlobalElementId id) { return m_element_state.find<S>(id); }

    // Masks and opacity -----------------------------------------------------

    ContentMask content_mask() const { return m_stacks.content_mask(); }
    float opacity() const { return m_stacks.opacity(); }

    // Hitboxes and cursors --------------------------------------------------

    HitboxId insert_hitbox(Bounds bounds, HitboxBehavior behavior);
    /// Whether the mouse is over the hitbox and nothing above it blocks it.
    bool is_hovered(HitboxId hitbox) const;
    /// As `is_hovered`, but only scroll-blocking hitboxes above count.
    bool is_hovered_for_scroll(HitboxId hitbox) const;
    /// Shows `style` while the hitbox is hovered (the last request wins).
    void set_cursor_style(CursorStyle style, HitboxId hitbox);
    /// Shows `style` everywhere for this frame (during a drag, say).
    void set_window_cursor_style(CursorStyle style);
    /// The hitbox of the innermost open group of that name (see `GroupScope`).
    std::optional<HitboxId> group_hitbox(std::string const& name) const { return m_stacks.group_hitbox(name); }

    // Painting --------------------------------------------------------------

    void paint_quad(Quad quad);
    void paint_shadows(Bounds bounds, Corners radii, std::vector<struct BoxShadow> const& shadows);
    void paint_stroke(PathBuilder const& path, float width, Rgba color);
    void paint_fill(PathBuilder const& path, Rgba color);
    /// Draws a tile of a registered monochrome atlas tinted with `color`.
    void paint_monochrome_sprite(Bounds bounds, uint32_t atlas, AtlasPageTile tile, Rgba color, SpriteTransform transform = {});
    /// Draws a tile of a registered polychrome atlas.
    void paint_polychrome_sprite(Bounds bounds, uint32_t atlas, AtlasPageTile tile, Corners radii = {}, bool grayscale = false);
    void paint_underline(Point origin, float width, TextUnderlineStyle const& style, Rgba color);
    void paint_strikethrough(Point origin, float width, float thickness, Rgba color);
    /// Notes text drawn at `bounds` (for tests and accessibility).
    void record_text(Bounds bounds, std::string text, Rgba color);
    Scene const& scene() const { return m_scene; }
    AtlasRegistry& atlases();

    // Deferred draws --------------------------------------------------------

    /// Draws `element` after the rest of the frame, above it; higher
    /// priorities draw later (on top).
    void defer_draw(AnyElement element, Point parent_origin, uint32_t priority);

    // Input -----------------------------------------------------------------

    using MouseListener = std::function<void(InputEvent const&, DispatchPhase, Window&, App&)>;
    /// Listens to mouse events of type E until the next frame is painted.
    template<typename E>
    void on_mouse_event(std::function<void(E const&, DispatchPhase, Window&, App&)> fn);
    /// Stops the event from reaching further listeners.
    void stop_propagation() { m_propagate = false; }
    void dispatch_event(InputEvent const& event);
    Point mouse_position() const { return m_mouse_position; }
    /// The element that got the last mouse down (for clicks and active styles).
    std::optional<GlobalElementId> pressed_element() const { return m_pressed_element; }
    void set_pressed_element(std::optional<GlobalElementId> id) { m_pressed_element = id; }

    // Keyboard and focus ----------------------------------------------------

    /// The keyboard dispatch tree of this frame and the focused handle.
    KeyDispatch& keys() { return m_keys; }
    void focus(FocusHandle const& handle);
    void blur();
    bool is_focused(FocusHandle const& handle) const { return m_keys.is_focused(handle); }
    /// The focused handle, when its box was drawn in the last frame.
    std::optional<FocusHandle> focused_handle() const { return m_keys.focused_handle(); }
    void focus_next();
    void focus_previous();
    /// Dispatches a key press along the focus path; true when handled.
    bool dispatch_key_down(KeyDownEvent const& event);
    /// Offers an action along the focus path, then to the app; true when handled.
    bool dispatch_action(Action const& action);
    /// The modifiers held as of the last input event.
    Modifiers modifiers() const { return m_modifiers; }
    /// Records the held modifiers and, when they changed, tells the
    /// listeners on the focus path; true when one stopped it.
    bool dispatch_modifiers_changed(Modifiers modifiers);
    /// The focused element's text input handler, registered during paint.
    void handle_input(FocusHandle const& handle, std::shared_ptr<InputHandler> handler) { m_keys.handle_input(handle, std::move(handler)); }
    /// Commits text into the focused handler (replacing any composition).
    void dispatch_text_input(std::string const& text);
    /// Shows an input method's composition as marked text; empty ends it.
    void dispatch_text_editing(std::string const& text, size_t caret_units);
    /// Where the candidate window goes: the bounds of the selection.
    std::optional<Bounds> ime_cursor_bounds();
    /// Offers files dropped from another application to the boxes under
    /// `position` that take `ExternalPaths`, as a drag moving there and
    /// released would.
    void dispatch_file_drop(std::vector<std::string> const& paths, Point position);

    // Window controls and lifecycle -----------------------------------------

    PlatformWindow* platform_window() { return m_platform.get(); }
    Bounds bounds() const;
    bool is_active() const { return m_active; }
    WindowAppearance appearance() const;
    bool is_maximized() const;
    bool is_fullscreen() const;
    void set_title(std::string const& title);
    void minimize();
    void zoom();
    void toggle_fullscreen();
    void activate();
    void start_window_move();
    void start_window_resize(ResizeEdge edge);
    void show_window_menu(Point position);
    void set_client_inset(float inset);
    Tiling tiling() const;
    WindowDecorations decorations() const;
    std::optional<uint64_t> native_x11_window() const;
    /// Marks an area of this frame as a window control (title-bar drag, resize
    /// edges) for the platform's hit test of client-side decorations.
    void set_window_control_area(WindowControlArea area, HitboxId hitbox);
    /// Asks `fn` whether the window may close; the last one set wins.
    void on_should_close(std::function<bool(Window&, App&)> fn) { m_should_close = std::move(fn); }
    Subscription observe_activation(std::function<void(Window&, App&)> fn);
    Subscription observe_appearance(std::function<void(Window&, App&)> fn);
    /// Closes the window (at the end of the current update).
    void remove();
    bool is_closing() const { return m_closing; }
    void mark_closing() { m_closing = true; }
    void set_active(bool active);

    /// Notes where an element with an id was placed this frame (for tests,
    /// which read it through `TestWindow`); called during prepaint.
    void record_element_bounds(ElementId const* id, Bounds bounds);

    // PlatformWindowCallbacks
    void on_input(InputEvent const& event) override;
    void on_resize(Size size, float scale_factor) override;
    void on_active_changed(bool active) override;
    void on_appearance_changed(WindowAppearance appearance) override;
    bool on_should_close() override;
    void on_close() override;
    WindowControlArea hit_test_window_control(Point position) override;
    void on_expose() override { mark_dirty(); }
    void on_key_down(KeyDownEvent const& event) override { dispatch_key_down(event); }
    void on_modifiers_changed(Modifiers modifiers) override { dispatch_modifiers_changed(modifiers); }
    void on_text_input(std::string const& text) override { dispatch_text_input(text); }
    void on_text_editing(std::string const& text, size_t caret_units) override { dispatch_text_editing(text, caret_units); }
    void on_file_drop(std::vector<std::string> const& paths, Point position) override { dispatch_file_drop(paths, position); }

private:
    friend class TestWindow;

    struct Deferred {
        AnyElement element;
        Point parent_origin;
        uint32_t priority = 0;
        uint32_t sequence = 0;
        FrameStacks::Inherited inherited;
    };
    struct Listener {
        size_t event_index;
        MouseListener fn;
    };

    void build_frame(Size size);
    void update_cursor();

    App& m_app;
    WindowId m_id;
    WindowOptions m_options;
    std::unique_ptr<PlatformWindow> m_platform;
    std::function<AnyElement(Window&, App&)> m_root_render;
    EntityId m_root_view_id = 0;
    std::type_index m_root_view_type = typeid(void);
    std::shared_ptr<TextBackend> m_text_backend;

    FrameArena m_arena;
    LayoutEngine m_layout;
    Scene m_scene;
    AnyElement m_root_element;
    std::vector<Deferred> m_deferred;
    uint32_t m_deferred_sequence = 0;

    FrameStacks m_stacks;
    ElementStateStore m_element_state;
    std::vector<std::pair<ElementId const*, Bounds>> m_element_bounds;

    HitTest m_hit_test;
    CursorStyle m_cursor = CursorStyle::Arrow;
    std::vector<Listener> m_listeners;
    KeyDispatch m_keys;
    bool m_propagate = true;
    Point m_mouse_position { -1e6f, -1e6f };
    Modifiers m_modifiers;
    std::optional<GlobalElementId> m_pressed_element;

    std::unordered_set<EntityId> m_rendered_views;
    std::vector<std::function<void(Window&, App&)>> m_next_frame_callbacks;
    Task m_animation_timer;
    bool m_animation_requested = false;
    bool m_dirty = true;
    bool m_drawing = false;
    // For the frame profiler: since when the window waits for a frame, and how often it was invalidated.
    std::optional<Instant> m_wait_start;
    uint64_t m_invalidations = 0;
    bool m_closing = false;
    bool m_active = false;
    uint64_t m_frame = 0;
    std::function<bool(Window&, App&)> m_should_close;
    std::vector<std::pair<uint64_t, std::function<void(Window&, App&)>>> m_activation_observers;
    std::vector<std::pair<uint64_t, std::function<void(Window&, App&)>>> m_appearance_observers;
    uint64_t m_next_observer = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Template definitions ---------------------------------------------------------

template<typename V>
void Window::set_root_view(Entity<V> view)
{
    m_root_view_id = view.id();
    m_root_view_type = std::type_index(typeid(V));
    m_root_render = [view = std::move(view)](Window& window, App& app) -> AnyElement {
        window.note_rendered_view(view.id());
        return app.update(view, [&](V& v, Context<V>& cx) { return into_any(v.render(window, cx)); });
    };
    mark_dirty();
}

template<typename E>
void Window::on_mouse_event(std::function<void(E const&, DispatchPhase, Window&, App&)> fn)
{
    constexpr size_t index = [] {
        InputEvent probe { E {} };
        return probe.index();
    }();
    m_listeners.push_back({ index, [fn = std::move(fn)](InputEvent const& e, DispatchPhase phase, Window& w, App& app) {
                               fn(std::get<E>(e), phase, w, app);
                           } });
}

template<typename V, typename F>
UiResult<WindowHandle<V>> App::open_window(WindowOptions const& options, F&& build)
{
    WindowId id = ++m_next_window;
    auto window = std::make_unique<Window>(*this, id, options);
    if (!window->open_platform_window())
        return std::unexpected(UiError { "could not open a window" });
    Window& w = *window;
    add_window(std::move(window));
    {
        UpdateScope update(*this);
        Entity<V> root = build(w, *this);
        w.set_root_view(std::move(root));
    }
    return WindowHandle<V> { id };
}

template<typename V, typename F>
auto App::update_window(WindowHandle<V> handle, F&& fn)
{
    using R = decltype(fn(std::declval<V&>(), std::declval<Window&>(), std::declval<Context<V>&>()));
    Window* w = window(handle.id);
    if (!w || w->root_view_type() != std::type_index(typeid(V)))
        return UiResult<R>(std::unexpected(UiError { "window not found" }));
    Entity<V> root(this, w->root_view_id());
    if constexpr (std::is_void_v<R>) {
        update(root, [&](V& v, Context<V>& cx) { fn(v, *w, cx); });
        return UiResult<R> {};
    } else {
        return UiResult<R>(update(root, [&](V& v, Context<V>& cx) { return fn(v, *w, cx); }));
    }
}

template<typename V>
std::optional<WindowHandle<V>> App::find_window()
{
    for (auto& [id, w] : m_windows)
        if (!w->is_closing() && w->root_view_type() == std::type_index(typeid(V)))
            return WindowHandle<V> { id };
    return std::nullopt;
}

}
