#include "widget-kit/kit/press_gesture.h"

#include "toolkit/app/app.h"
#include "toolkit/layout/layout_style.h"
#include "toolkit/window/window.h"

namespace widget_kit {

void press_gesture::set_claimed(bool claimed, toolkit::App& app)
{
    if (app.has_global<PressGesture>() ? app.global<PressGesture>().claimed == claimed : !claimed)
        return;
    app.set_global(PressGesture { claimed });
}

bool press_gesture::is_claimed(toolkit::App& app) { return app.has_global<PressGesture>() && app.global<PressGesture>().claimed; }

toolkit::LayoutId PressGestureReset::request_layout(toolkit::Window& window, toolkit::App&)
{
    return window.layout_engine().request_layout(toolkit::LayoutStyle {}, {});
}

void PressGestureReset::paint(toolkit::Bounds, toolkit::Window& window, toolkit::App&)
{
    window.on_mouse_event<toolkit::MouseDownEvent>([](toolkit::MouseDownEvent const&, toolkit::DispatchPhase phase, toolkit::Window&, toolkit::App& app) {
        if (phase == toolkit::DispatchPhase::Capture)
            press_gesture::set_claimed(false, app);
    });
    window.on_mouse_event<toolkit::MouseMoveEvent>([](toolkit::MouseMoveEvent const& e, toolkit::DispatchPhase phase, toolkit::Window&, toolkit::App& app) {
        if (phase == toolkit::DispatchPhase::Capture && e.pressed_button != toolkit::MouseButton::Left)
            press_gesture::set_claimed(false, app);
    });
}

}
