#include "toolkit/testing/headless_platform.h"

#include "toolkit/app/app.h"
#include "toolkit/window/window.h"

namespace toolkit {

HeadlessPlatformWindow::HeadlessPlatformWindow(WindowOptions const& options, PlatformWindowCallbacks& callbacks)
    : m_callbacks(callbacks)
    , m_size(options.placement.bounds.size)
    , m_origin(options.placement.bounds.origin)
    , m_decorations(options.decorations)
    , m_title(options.title)
{
}

void HeadlessPlatformWindow::activate()
{
    m_active = true;
    m_callbacks.on_active_changed(true);
}

void HeadlessPlatformWindow::request_close()
{
    if (m_callbacks.on_should_close())
        m_callbacks.on_close();
}

void HeadlessPlatformWindow::resize(Size size, float scale)
{
    m_size = size;
    m_scale = scale;
    m_callbacks.on_resize(size, scale);
}

void HeadlessPlatformWindow::set_appearance(WindowAppearance appearance)
{
    m_appearance = appearance;
    m_callbacks.on_appearance_changed(appearance);
}

std::unique_ptr<PlatformWindow> HeadlessPlatform::open_window(WindowOptions const& options, PlatformWindowCallbacks& callbacks)
{
    return std::make_unique<HeadlessPlatformWindow>(options, callbacks);
}

void HeadlessPlatform::run(App& app)
{
    while (!m_quit) {
        app.run_until_parked();
        auto deadline = app.foreground_executor().next_deadline();
        if (!deadline)
            break;
        if (*deadline > m_clock.now())
            m_clock.set(*deadline);
    }
}

TestWindow::TestWindow(App& app, WindowId id)
    : m_app(app)
    , m_id(id)
{
}

Window& TestWindow::window()
{
    auto* w = m_app.window(m_id);
    assert(w && "the test window is closed");
    return *w;
}

HeadlessPlatformWindow& TestWindow::platform_window()
{
    return static_cast<HeadlessPlatformWindow&>(*window().platform_window());
}

void TestWindow::draw() { m_app.run_until_parked(); }

std::optional<Bounds> TestWindow::bounds_of(ElementId const& id)
{
    draw();
    auto const& recorded = window().m_element_bounds;
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it)
        if (*it->first == id)
            return it->second;
    return std::nullopt;
}

std::vector<Bounds> TestWindow::all_element_bounds(ElementId const& id)
{
    std::vector<Bounds> out;
    for (auto const& [recorded, bounds] : window().m_element_bounds)
        if (*recorded == id)
            out.push_back(bounds);
    return out;
}

void TestWindow::mouse_move(Point p)
{
    draw();
    window().dispatch_event(MouseMoveEvent { p, m_pressed, m_modifiers });
    draw();
}

void TestWindow::mouse_down(Point p, MouseButton button)
{
    draw();
    m_pressed = button;
    int count = m_clicks.press(button, p, m_app.clock().now());
    window().dispatch_event(MouseDownEvent { button, p, m_modifiers, count });
    draw();
}

void TestWindow::mouse_up(Point p, MouseButton button)
{
    draw();
    m_pressed.reset();
    window().dispatch_event(MouseUpEvent { button, p, m_modifiers, m_clicks.count(button) });
    draw();
}

void TestWindow::click(Point p, MouseButton button)
{
    mouse_move(p);
    mouse_down(p, button);
    mouse_up(p, button);
}

bool TestWindow::click_element(ElementId const& id)
{
    auto b = bounds_of(id);
    if (!b)
        return false;
    click(b->center());
    return true;
}

void TestWindow::scroll(Point p, Point delta)
{
    mouse_move(p);
    window().dispatch_event(ScrollWheelEvent { p, ScrollDelta::pixels(delta), m_modifiers });
    draw();
}

void TestWindow::scroll_lines(Point p, Point lines)
{
    mouse_move(p);
    window().dispatch_event(ScrollWheelEvent { p, ScrollDelta::lines(lines), m_modifiers });
    draw();
}

void TestWindow::set_modifiers(Modifiers modifiers)
{
    draw();
    m_modifiers = modifiers;
    window().dispatch_modifiers_changed(modifiers);
    draw();
}

void TestWindow::advance_clock(Duration d)
{
    static_cast<HeadlessPlatform&>(m_app.platform()).fake_clock().advance(d);
    draw();
}

bool TestWindow::press(std::string_view keystroke, std::string key_char)
{
    draw();
    auto k = Keystroke::parse(keystroke);
    if (!k)
        return false;
    k->key_char = std::move(key_char);
    bool handled = window().dispatch_key_down({ *k, false });
    draw();
    return handled;
}

}
