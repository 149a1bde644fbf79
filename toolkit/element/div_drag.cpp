// The drag-and-drop listeners of a box: starting a drag from it, drawing the
// drag image while it is the source, hearing moves and taking drops.

#include "toolkit/element/div.h"
#include "toolkit/window/window.h"

#include <cmath>

namespace toolkit {

namespace {

struct DragPress {
    std::optional<Point> at;
};

// The drag image sits just below and right of the pointer, above everything but menus.
constexpr uint32_t drag_image_priority = 1;

}

void Div::prepaint_drag_image(Window& window, App& app)
{
    if (!m_interactivity || !m_interactivity->drag_source || !m_id)
        return;
    auto const& active = app.global<DragGlobals>().active;
    if (!active || active->source != m_global_id || !active->image)
        return;
    // Laid out on its own: it is not part of this frame's tree.
    AnyElement image = active->image(window, app);
    LayoutId root = image.request_layout(window, app);
    window.layout_engine().compute_layout(root, window.viewport_size());
    Point p = window.mouse_position();
    window.defer_draw(std::move(image), { p.x + 8, p.y + 8 }, drag_image_priority);
}

void Div::register_drag_listeners(Bounds bounds, Window& window)
{
    if (!m_interactivity || !m_hitbox)
        return;
    Interactivity& x = *m_interactivity;
    HitboxId hitbox = *m_hitbox;
    GlobalElementId gid = m_global_id;

    if (x.drag_source && m_id) {
        window.element_state<DragPress>(gid);
        window.on_mouse_event<MouseDownEvent>([gid, hitbox](MouseDownEvent const& e, DispatchPhase phase, Window& w, App&) {
            if (phase == DispatchPhase::Bubble && e.button == MouseButton::Left && w.is_hovered(hitbox))
                w.element_state<DragPress>(gid).at = e.position;
        });
        ActiveDrag source = *x.drag_source;
        if (x.drag_cursor)
            source.cursor = *x.drag_cursor;
        window.on_mouse_event<MouseMoveEvent>([gid, source = std::move(source)](MouseMoveEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (phase != DispatchPhase::Capture)
                return;
            // The drag image follows the pointer: each move redraws.
            auto const& active = a.global<DragGlobals>().active;
            if (active && active->source == gid)
                w.mark_dirty();
            auto* press = w.find_element_state<DragPress>(gid);
            if (!press || !press->at || e.pressed_button != MouseButton::Left)
                return;
            Point d { e.position.x - press->at->x, e.position.y - press->at->y };
            if (std::hypot(d.x, d.y) < drag_threshold || is_drag_active(a))
                return;
            press->at.reset();
            ActiveDrag drag = source;
            drag.source = gid;
            a.global<DragGlobals>().active = std::move(drag);
            w.mark_dirty();
        });
        window.on_mouse_event<MouseUpEvent>([gid](MouseUpEvent const&, DispatchPhase phase, Window& w, App& a) {
            if (phase != DispatchPhase::Capture)
                return;
            if (auto* press = w.find_element_state<DragPress>(gid))
                press->at.reset();
            // Ends the drag once drop targets have heard this release.
            if (a.global<DragGlobals>().active && a.global<DragGlobals>().active->source == gid) {
                a.defer([](App& app) { app.global<DragGlobals>().active.reset(); });
                w.mark_dirty();
            }
        });
    }

    for (auto const& [type, fn] : x.drag_moves) {
        window.on_mouse_event<MouseMoveEvent>([type = type, fn = fn, bounds](MouseMoveEvent const& e, DispatchPhase phase, Window& w, App& a) {
            auto const& active = a.global<DragGlobals>().active;
            if (phase == DispatchPhase::Capture && active && active->type == type)
                fn(e.position, bounds, active->payload.get(), w, a);
        });
    }
    for (auto const& [type, fn] : x.drops) {
        window.on_mouse_event<MouseUpEvent>([type = type, fn = fn, accept = x.can_drop, hitbox](MouseUpEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !w.is_hovered(hitbox))
                return;
            auto active = a.global<DragGlobals>().active;
            if (!active || active->type != type || (accept && !accept(*active, w, a)))
                return;
            w.stop_propagation();
            fn(active->payload.get(), w, a);
        });
    }
}

}
