#include "toolkit/window/window.h"

#include "toolkit/window/frame_profiler.h"

#include "toolkit/element/style.h"
#include "toolkit/input/drag.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

static constexpr GlobalElementId root_global_id = 0x5157'4d52'4f4f'5400ull;

Window::Window(App& app, WindowId id, WindowOptions options)
    : m_app(app)
    , m_id(id)
    , m_options(std::move(options))
    , m_text_backend(std::make_shared<FixedAdvanceTextBackend>())
{
}

Window::~Window()
{
    // Elements may hold handles; drop them before the arena goes.
    m_deferred.clear();
    m_root_element = {};
    m_listeners.clear();
}

bool Window::open_platform_window()
{
    m_platform = m_app.platform().open_window(m_options, *this);
    return m_platform != nullptr;
}

void Window::mark_dirty()
{
    if (!m_wait_start)
        m_wait_start = m_app.clock().now();
    ++m_invalidations;
    m_dirty = true;
    m_app.platform().wake();
}

void Window::request_animation_frame()
{
    if (m_animation_requested)
        return;
    m_animation_requested = true;
}

void Window::on_next_frame(std::function<void(Window&, App&)> fn)
{
    m_next_frame_callbacks.push_back(std::move(fn));
    mark_dirty();
}

Size Window::viewport_size() const { return m_platform ? m_platform->content_size() : Size {}; }
float Window::scale_factor() const { return m_platform ? m_platform->scale_factor() : 1.f; }

void Window::set_text_backend(std::shared_ptr<TextBackend> system)
{
    m_text_backend = system ? std::move(system) : std::make_shared<FixedAdvanceTextBackend>();
    mark_dirty();
}

// Frame ----------------------------------------------------------------------

void Window::draw()
{
    if (!m_platform || !m_root_render || m_drawing)
        return;
    m_drawing = true;
    m_dirty = false;
    m_animation_requested = false;
    ++m_frame;
    Instant const draw_start = m_app.clock().now();
    auto const wait_start = std::exchange(m_wait_start, std::nullopt);
    uint64_t const invalidations = std::exchange(m_invalidations, 0);

    // Last frame's elements go before the arena they live in is reused.
    m_deferred.clear();
    m_root_element = {};
    m_listeners.clear();
    m_keys.begin_frame();
    m_arena.reset();
    FrameArena::Scope arena_scope(&m_arena);

    m_layout.clear();
    m_scene.clear();
    m_hit_test.clear();
    m_element_bounds.clear();
    m_rendered_views.clear();
    TextStyle base_text;
    base_text.font_size = rem_size();
    base_text.line_height = line_height();
    Size size = viewport_size();
    m_stacks.reset(root_global_id, std::move(base_text), ContentMask { { {}, size } });
    m_deferred_sequence = 0;

    build_frame(size);

    m_scene.finish();
    update_cursor();
    if (auto area = ime_cursor_bounds())
        m_platform->set_ime_cursor_area(*area);
    m_platform->present(m_scene, atlases());

    // Element state nobody asked for this frame is dropped.
    m_element_state.drop_unused(m_frame);
    m_drawing = false;
    if (auto& profiler = m_app.global<FrameProfiler>(); profiler.enabled())
        profiler.record({ m_id, draw_start, m_app.clock().now(), wait_start, invalidations });

    if (!m_next_frame_callbacks.empty()) {
        auto callbacks = std::move(m_next_frame_callbacks);
        m_next_frame_callbacks.clear();
        App::UpdateScope update(m_app);
        for (auto& fn : callbacks)
            fn(*this, m_app);
    }
    if (m_animation_requested) {
        auto alive = std::weak_ptr<void>(m_alive);
        m_animation_timer = m_app.timer(std::chrono::milliseconds(16), [this, alive](App&) {
            if (!alive.expired())
                mark_dirty();
        });
    }
}

// Renders, lays out, prepaints and paints the tree (and the deferred draws)
// inside one update, so what views queue while drawing runs after the frame.
void Window::build_frame(Size size)
{
    App::UpdateScope update(m_app);
    m_root_element = m_root_render(*this, m_app);
    LayoutId root = m_root_element.request_layout(*this, m_app);
    m_layout.compute_layout(root, size);
    m_root_element.prepaint_at({}, *this, m_app);

    // Deferred draws may defer more; take them in priority order until none
    // are left. Their layout was done with the main tree.
    std::vector<size_t> order;
    size_t prepainted = 0;
    while (prepainted < m_deferred.size()) {
        size_t end = m_deferred.size();
        order.clear();
        for (size_t i = prepainted; i < end; ++i)
            order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_deferred[a].priority < m_deferred[b].priority; });
        for (size_t i : order) {
            // Copy what the element needs: prepaint may add deferred draws.
            auto inherited = m_deferred[i].inherited;
            Point origin = m_deferred[i].parent_origin;
            m_stacks.swap_inherited(inherited);
            AnyElement element = std::move(m_deferred[i].element);
            element.prepaint_at(origin, *this, m_app);
            m_deferred[i].element = std::move(element);
            m_stacks.swap_inherited(inherited);
        }
        prepainted = end;
    }
    std::stable_sort(m_deferred.begin(), m_deferred.end(), [](Deferred const& a, Deferred const& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.sequence < b.sequence;
    });

    m_hit_test.update_hover(m_mouse_position);
    m_root_element.paint(*this, m_app);
    for (auto& d : m_deferred) {
        m_stacks.swap_inherited(d.inherited);
        d.element.paint(*this, m_app);
        m_stacks.swap_inherited(d.inherited);
    }
    // A drag owns the pointer: its cursor shows over whatever lies beneath.
    if (auto const& drag = m_app.global<DragGlobals>().active)
        set_window_cursor_style(drag->cursor);
}

AtlasRegistry& Window::atlases() { return m_app.platform().atlases(); }

// Hitboxes and cursors ---------------------------------------------------------

HitboxId Window::insert_hitbox(Bounds bounds, HitboxBehavior behavior)
{
    return m_hit_test.insert(bounds.intersect(content_mask().bounds), behavior);
}

bool Window::is_hovered(HitboxId hitbox) const { return m_hit_test.is_hovered(hitbox); }
bool Window::is_hovered_for_scroll(HitboxId hitbox) const { return m_hit_test.is_hovered_for_scroll(hitbox); }
void Window::set_cursor_style(CursorStyle style, HitboxId hitbox) { m_hit_test.request_cursor(style, hitbox); }
void Window::set_window_cursor_style(CursorStyle style) { m_hit_test.request_cursor(style, std::nullopt); }

void Window::update_cursor()
{
    CursorStyle style = m_hit_test.cursor();
    if (style != m_cursor || m_frame == 1) {
        m_cursor = style;
        if (m_platform)
            m_platform->set_cursor(style);
    }
}

void Window::set_window_control_area(WindowControlArea area, HitboxId hitbox) { m_hit_test.set_control_area(area, hitbox); }

WindowControlArea Window::hit_test_window_control(Point position)
{
    // Answered from the last frame: the topmost hitbox under the point decides.
    return m_hit_test.control_area_at(position);
}

// Painting ---------------------------------------------------------------------

void Window::paint_quad(Quad q)
{
    float o = opacity();
    q.mask = content_mask();
    if (o < 1) {
        q.background = q.background.faded(o);
        q.border_color = q.border_color.fade(o);
    }
    m_scene.insert(q);
}

void Window::paint_shadows(Bounds bounds, Corners radii, std::vector<BoxShadow> const& shadows)
{
    float o = opacity();
    for (auto const& s : shadows) {
        Shadow sh;
        sh.bounds = bounds.offset(s.offset).dilate(s.spread_radius);
        sh.corner_radii = { radii.top_left + s.spread_radius, radii.top_right + s.spread_radius,
            radii.bottom_right + s.spread_radius, radii.bottom_left + s.spread_radius };
        sh.color = s.color.fade(o);
        sh.blur_radius = s.blur_radius;
        sh.mask = content_mask();
        m_scene.insert(sh);
    }
}

void Window::paint_stroke(PathBuilder const& path, float width, Rgba color)
{
    float feather = 1.f / std::max(scale_factor(), 0.01f);
    auto& vertices = m_scene.path_vertices();
    PathPrimitive p;
    p.first_vertex = uint32_t(vertices.size());
    path.tessellate_stroke(width, feather, vertices);
    p.vertex_count = uint32_t(vertices.size()) - p.first_vertex;
    p.bounds = path.bounds(width + feather);
    p.color = color.fade(opacity());
    p.mask = content_mask();
    m_scene.insert_path(p);
}

void Window::paint_fill(PathBuilder const& path, Rgba color)
{
    float feather = 1.f / std::max(scale_factor(), 0.01f);
    auto& vertices = m_scene.path_vertices();
    PathPrimitive p;
    p.first_vertex = uint32_t(vertices.size());
    path.tessellate_fill(feather, vertices);
    p.vertex_count = uint32_t(vertices.size()) - p.first_vertex;
    p.bounds = path.bounds(feather);
    p.color = color.fade(opacity());
    p.mask = content_mask();
    m_scene.insert_path(p);
}

void Window::paint_monochrome_sprite(Bounds bounds, uint32_t atlas, AtlasPageTile tile, Rgba color, SpriteTransform transform)
{
    m_scene.insert(MonochromeSprite { 0, bounds, content_mask(), color.fade(opacity()), atlas, tile, transform });
}

void Window::paint_polychrome_sprite(Bounds bounds, uint32_t atlas, AtlasPageTile tile, Corners radii, bool grayscale)
{
    m_scene.insert(PolychromeSprite { 0, bounds, content_mask(), radii, atlas, tile, opacity(), grayscale });
}

void Window::paint_underline(Point origin, float width, TextUnderlineStyle const& style, Rgba color)
{
    Rgba c = style.color.value_or(color);
    if (!style.wavy) {
        Quad q;
        q.bounds = { origin, { width, style.thickness } };
        q.background = Background::solid(c);
        paint_quad(q);
        return;
    }
    // A wave of half-periods three thicknesses long.
    float amplitude = std::max(1.f, style.thickness * 1.5f);
    float half = std::max(2.f, style.thickness * 3.f);
    PathBuilder path;
    float y = origin.y + amplitude;
    path.move_to({ origin.x, y });
    bool up = true;
    for (float x = origin.x; x < origin.x + width; x += half) {
        float nx = std::min(x + half, origin.x + width);
        float cy = up ? y - amplitude * 1.3f : y + amplitude * 1.3f;
        path.cubic_to({ x + (nx - x) / 3, cy }, { x + 2 * (nx - x) / 3, cy }, { nx, y });
        up = !up;
    }
    paint_stroke(path, style.thickness, c);
}

void Window::paint_strikethrough(Point origin, float width, float thickness, Rgba color)
{
    Quad q;
    q.bounds = { origin, { width, thickness } };
    q.background = Background::solid(color);
    paint_quad(q);
}

void Window::record_text(Bounds bounds, std::string text, Rgba color)
{
    m_scene.record_text({ bounds, std::move(text), color.fade(opacity()) });
}

// Deferred draws ---------------------------------------------------------------

void Window::defer_draw(AnyElement element, Point parent_origin, uint32_t priority)
{
    m_deferred.push_back({ std::move(element), parent_origin, priority, m_deferred_sequence++, m_stacks.inherited() });
}

// Input ------------------------------------------------------------------------

void Window::dispatch_event(InputEvent const& event)
{
    std::visit([&](auto const& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (!std::is_same_v<E, MouseExitEvent>) {
            m_mouse_position = e.position;
            m_modifiers = e.modifiers;
        } else {
            m_mouse_position = { -1e6f, -1e6f };
        }
    }, event);

    // Hover changes redraw (hover styles and cursors follow the pointer).
    if (m_hit_test.update_hover(m_mouse_position))
        mark_dirty();

    App::UpdateScope update(m_app);
    m_propagate = true;
    // Listeners may register more (a click opening a menu draws later), so
    // walk a copy of this frame's list.
    auto listeners = m_listeners;
    size_t index = event.index();
    for (auto& l : listeners) {
        if (!m_propagate)
            break;
        if (l.event_index == index)
            l.fn(event, DispatchPhase::Capture, *this, m_app);
    }
    for (auto it = listeners.rbegin(); it != listeners.rend() && m_propagate; ++it)
        if (it->event_index == index)
            it->fn(event, DispatchPhase::Bubble, *this, m_app);
    if (std::holds_alternative<MouseUpEvent>(event) && m_pressed_element) {
        m_pressed_element.reset();
        mark_dirty();
    }
}

void Window::on_input(InputEvent const& event) { dispatch_event(event); }

void Window::focus(FocusHandle const& handle)
{
    m_keys.focus(handle);
    mark_dirty();
}

void Window::blur()
{
    m_keys.blur();
    mark_dirty();
}

void Window::focus_next()
{
    m_keys.focus_next();
    mark_dirty();
}

void Window::focus_previous()
{
    m_keys.focus_previous();
    mark_dirty();
}

bool Window::dispatch_modifiers_changed(Modifiers modifiers)
{
    if (modifiers == m_modifiers)
        return false;
    m_modifiers = modifiers;
    App::UpdateScope update(m_app);
    return m_keys.dispatch_modifiers_changed({ modifiers }, *this, m_app);
}

bool Window::dispatch_key_down(KeyDownEvent const& event)
{
    m_modifiers = event.keystroke.modifiers;
    App::UpdateScope update(m_app);
    auto before = m_keys.focused();
    bool handled = m_keys.dispatch_key_down(event, *this, m_app);
    if (m_keys.focused() != before)
        mark_dirty();
    return handled;
}

void Window::dispatch_text_input(std::string const& text)
{
    auto* handler = m_keys.input_handler();
    if (!handler || text.empty())
        return;
    {
        App::UpdateScope update(m_app);
        handler->replace_text_in_range(std::nullopt, text, *this, m_app);
    }
    mark_dirty();
}

void Window::dispatch_text_editing(std::string const& text, size_t caret_units)
{
    auto* handler = m_keys.input_handler();
    if (!handler)
        return;
    {
        App::UpdateScope update(m_app);
        if (text.empty()) {
            // The composition was cancelled: its marked text goes.
            if (handler->marked_text_range(*this, m_app))
                handler->replace_text_in_range(std::nullopt, "", *this, m_app);
            handler->unmark_text(*this, m_app);
        } else {
            handler->replace_and_mark_text_in_range(std::nullopt, text, Utf16Range { caret_units, caret_units }, *this, m_app);
        }
    }
    if (auto area = ime_cursor_bounds(); area && m_platform)
        m_platform->set_ime_cursor_area(*area);
    mark_dirty();
}

void Window::dispatch_file_drop(std::vector<std::string> const& paths, Point position)
{
    auto& drags = m_app.global<DragGlobals>();
    // A drag inside the app owns the pointer; a desktop drop cannot land now.
    if (drags.active || paths.empty())
        return;
    drags.active = ActiveDrag { std::make_shared<ExternalPaths const>(ExternalPaths { paths }), std::type_index(typeid(ExternalPaths)), 0, nullptr };
    // The platform reports no moves while another application drags over
    // the window, so drag-move listeners hear the drop point once before the
    // drop itself.
    dispatch_event(MouseMoveEvent { position, std::nullopt, m_modifiers });
    dispatch_event(MouseUpEvent { MouseButton::Left, position, m_modifiers, 1 });
    m_app.global<DragGlobals>().active.reset();
    mark_dirty();
}

std::optional<Bounds> Window::ime_cursor_bounds()
{
    auto* handler = m_keys.input_handler();
    if (!handler)
        return std::nullopt;
    auto selection = handler->selected_text_range(*this, m_app);
    if (!selection)
        return std::nullopt;
    return handler->bounds_for_range(selection->range, *this, m_app);
}

bool Window::dispatch_action(Action const& action)
{
    App::UpdateScope update(m_app);
    return m_keys.dispatch_action(action, *this, m_app);
}

void Window::on_resize(Size, float)
{
    mark_dirty();
}

void Window::set_active(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    auto observers = m_activation_observers;
    for (auto& [id, fn] : observers)
        fn(*this, m_app);
    mark_dirty();
}

void Window::on_active_changed(bool active)
{
    if (active)
        m_app.set_active_window(m_id);
    else if (m_app.active_window() == m_id)
        m_app.set_active_window(std::nullopt);
}

void Window::on_appearance_changed(WindowAppearance)
{
    {
        App::UpdateScope update(m_app);
        auto observers = m_appearance_observers;
        for (auto& [id, fn] : observers)
            fn(*this, m_app);
    }
    mark_dirty();
}

bool Window::on_should_close()
{
    if (!m_should_close)
        return true;
    // While an update runs the answer is yes: the hook cannot run re-entrantly.
    if (m_app.is_updating())
        return true;
    App::UpdateScope update(m_app);
    return m_should_close(*this, m_app);
}

void Window::on_close() { m_app.remove_window(m_id); }

Subscription Window::observe_activation(std::function<void(Window&, App&)> fn)
{
    uint64_t id = ++m_next_observer;
    m_activation_observers.emplace_back(id, std::move(fn));
    return Subscription(m_alive, [this, id] { std::erase_if(m_activation_observers, [&](auto const& o) { return o.first == id; }); });
}

Subscription Window::observe_appearance(std::function<void(Window&, App&)> fn)
{
    uint64_t id = ++m_next_observer;
    m_appearance_observers.emplace_back(id, std::move(fn));
    return Subscription(m_alive, [this, id] { std::erase_if(m_appearance_observers, [&](auto const& o) { return o.first == id; }); });
}

void Window::remove() { m_app.remove_window(m_id); }

// Window controls --------------------------------------------------------------

Bounds Window::bounds() const { return m_platform ? m_platform->bounds() : Bounds {}; }
WindowAppearance Window::appearance() const { return m_platform ? m_platform->appearance() : WindowAppearance::Light; }
bool Window::is_maximized() const { return m_platform && m_platform->is_maximized(); }
bool Window::is_fullscreen() const { return m_platform && m_platform->is_fullscreen(); }
void Window::set_title(std::string const& title)
{
    if (m_platform)
        m_platform->set_title(title);
}
void Window::minimize()
{
    if (m_platform)
        m_platform->minimize();
}
void Window::zoom()
{
    if (m_platform)
        m_platform->toggle_maximized();
}
void Window::toggle_fullscreen()
{
    if (m_platform)
        m_platform->toggle_fullscreen();
}
void Window::activate()
{
    if (m_platform)
        m_platform->activate();
}
void Window::start_window_move()
{
    if (m_platform)
        m_platform->begin_move();
}
void Window::start_window_resize(ResizeEdge edge)
{
    if (m_platform)
        m_platform->begin_resize(edge);
}
void Window::show_window_menu(Point position)
{
    if (m_platform)
        m_platform->show_window_menu(position);
}
void Window::set_client_inset(float inset)
{
    if (m_platform)
        m_platform->set_client_inset(inset);
}
Tiling Window::tiling() const { return m_platform ? m_platform->tiling() : Tiling {}; }
WindowDecorations Window::decorations() const { return m_platform ? m_platform->decorations() : WindowDecorations::Server; }
std::optional<uint64_t> Window::native_x11_window() const { return m_platform ? m_platform->native_x11_window() : std::nullopt; }

void Window::record_element_bounds(ElementId const* id, Bounds bounds) { m_element_bounds.emplace_back(id, bounds); }

// AnyElement -------------------------------------------------------------------

LayoutId AnyElement::request_layout(Window& window, App& app)
{
    std::optional<ElementIdScope> scope;
    if (auto const* id = m_element->id())
        scope.emplace(window, *id);
    m_layout = m_element->request_layout(window, app);
    return m_layout;
}

void AnyElement::prepaint_at(Point parent_origin, Window& window, App& app)
{
    Bounds local = window.layout_engine().layout_bounds(m_layout);
    prepaint_with_bounds(local.offset(parent_origin), window, app);
}

void AnyElement::prepaint_with_bounds(Bounds bounds, Window& window, App& app)
{
    m_bounds = bounds;
    std::optional<ElementIdScope> scope;
    if (auto const* id = m_element->id()) {
        scope.emplace(window, *id);
        window.record_element_bounds(id, bounds);
    }
    m_element->prepaint(bounds, window, app);
}

void AnyElement::paint(Window& window, App& app)
{
    std::optional<ElementIdScope> scope;
    if (auto const* id = m_element->id())
        scope.emplace(window, *id);
    m_element->paint(m_bounds, window, app);
}

LayoutId Empty::request_layout(Window& window, App&)
{
    return window.layout_engine().request_layout(LayoutStyle {}, {});
}

}
