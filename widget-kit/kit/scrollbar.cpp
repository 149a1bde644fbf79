#include "widget-kit/kit/scrollbar.h"

#include "toolkit/element/canvas.h"
#include "toolkit/element/div.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace widget_kit {

namespace {

constexpr float track_inset = 4;
constexpr float thumb_thickness = 6;
constexpr float min_thumb_length = 24;
/// How long an auto-hiding thumb stays after the last scroll or pointer visit.
constexpr auto auto_hide_delay = std::chrono::milliseconds(1000);

bool vertical(ScrollAxis axis) { return axis == ScrollAxis::Vertical; }

/// Hover and drag state, kept across frames under the scrollbar's id.
struct ScrollbarInteractionState {
    bool hovered = false;
    std::optional<float> drag_from; // pointer position along the axis when the drag began
    float offset_at_drag = 0;
    // Auto-hide: the offset seen last, until when the thumb shows, and the
    // timer that redraws the window to hide it.
    std::optional<float> last_offset;
    toolkit::Instant visible_until {};
    std::optional<toolkit::Task> hide_task;
};

/// Whether an auto-hiding thumb shows now: after the offset changes and
/// while the pointer is over it or drags it, then for a short while.
bool update_auto_hide(ScrollbarInteractionState& s, float offset, toolkit::Window& window, toolkit::App& app)
{
    auto now = app.clock().now();
    bool active = s.hovered || s.drag_from || (s.last_offset && *s.last_offset != offset);
    s.last_offset = offset;
    if (active) {
        s.visible_until = now + auto_hide_delay;
        s.hide_task = app.timer(auto_hide_delay, [window_id = window.id()](toolkit::App& a) {
            if (auto* w = a.window(window_id))
                w->mark_dirty();
        });
    }
    return now < s.visible_until;
}

}

float ScrollHandleDriver::max_offset(ScrollAxis axis) const
{
    auto max = m_handle.max_offset();
    return vertical(axis) ? max.height : max.width;
}

float ScrollHandleDriver::raw_offset(ScrollAxis axis) const { return vertical(axis) ? m_handle.offset().y : m_handle.offset().x; }

void ScrollHandleDriver::set_axis_offset(ScrollAxis axis, float offset)
{
    auto current = m_handle.offset();
    (vertical(axis) ? current.y : current.x) = offset;
    m_handle.set_offset(current);
}

float UniformListDriver::max_offset(ScrollAxis axis) const { return vertical(axis) ? m_handle.max_offset() : 0; }

float UniformListDriver::raw_offset(ScrollAxis axis) const { return vertical(axis) ? m_handle.offset() : 0; }

void UniformListDriver::set_axis_offset(ScrollAxis axis, float offset)
{
    if (vertical(axis))
        m_handle.set_offset(offset);
}

Scrollbar Scrollbar::on_axis(char const* id, toolkit::ScrollHandle handle, ScrollAxis axis)
{
    return { toolkit::ElementId(id), std::make_shared<ScrollHandleDriver>(std::move(handle)), {}, axis, true };
}

Scrollbar Scrollbar::on_axis(char const* id, toolkit::UniformListScrollHandle handle, ScrollAxis axis)
{
    return { toolkit::ElementId(id), std::make_shared<UniformListDriver>(std::move(handle)), {}, axis, true };
}

float Scrollbar::visible_gutter(toolkit::UniformListScrollHandle handle)
{
    return UniformListDriver(std::move(handle)).max_offset(ScrollAxis::Vertical) > 0 ? thickness : 0;
}

std::optional<ScrollbarGeometry> scrollbar_geometry(toolkit::Bounds bounds, ScrollAxis axis, float max_offset, float raw_offset)
{
    float extent = vertical(axis) ? bounds.size.height : bounds.size.width;
    if (!(extent > 0 && max_offset > 0))
        return std::nullopt;
    float offset = std::min(std::abs(raw_offset), max_offset);
    float track_length = std::max(extent - 2 * track_inset, 0.0f);
    float thumb_length = std::clamp(extent * extent / (extent + max_offset), std::min(min_thumb_length, track_length), track_length);
    float along = track_inset + offset / max_offset * (track_length - thumb_length);
    ScrollbarGeometry g;
    g.offset = offset;
    if (vertical(axis)) {
        g.track = { { bounds.origin.x, bounds.origin.y + track_inset }, { bounds.size.width, track_length } };
        g.thumb = { { bounds.right() - track_inset - thumb_thickness, bounds.origin.y + along }, { thumb_thickness, thumb_length } };
    } else {
        g.track = { { bounds.origin.x + track_inset, bounds.origin.y }, { track_length, bounds.size.height } };
        g.thumb = { { bounds.origin.x + along, bounds.bottom() - track_inset - thumb_thickness }, { thumb_length, thumb_thickness } };
    }
    return g;
}

toolkit::AnyElement Scrollbar::render(AppTheme const& theme) &&
{
    struct Prepainted {
        std::optional<ScrollbarGeometry> geometry;
        std::optional<toolkit::HitboxId> hitbox;
    };
    auto area = toolkit::canvas<Prepainted>(
        [driver = driver, axis = axis](toolkit::Bounds bounds, toolkit::Window& window, toolkit::App&) {
            Prepainted state;
            state.geometry = scrollbar_geometry(bounds, axis, driver->max_offset(axis), driver->raw_offset(axis));
            if (state.geometry)
                state.hitbox = window.insert_hitbox(bounds, toolkit::HitboxBehavior::BlockMouse);
            return state;
        },
        [driver = driver, axis = axis, markers = markers, theme, always_visible = always_visible](
            toolkit::Bounds, Prepainted state, toolkit::Window& window, toolkit::App& app) {
            if (!state.geometry)
                return;
            auto const& g = *state.geometry;
            auto& interaction = window.element_state<ScrollbarInteractionState>(window.current_global_id());
            interaction.hovered = state.hitbox && window.is_hovered(*state.hitbox);
            auto fill = [&](toolkit::Bounds b, Rgba color, float radius) {
                toolkit::Quad quad;
                quad.bounds = b;
                quad.background = toolkit::Background::solid(color);
                quad.corner_radii = toolkit::Corners::all(radius);
                window.paint_quad(quad);
            };
            if (vertical(axis)) {
                for (auto const& m : markers) {
                    float start = std::clamp(m.start, 0.0f, 1.0f), end = std::clamp(m.end, 0.0f, 1.0f);
                    if (start >= end)
                        continue;
                    float y = g.track.origin.y + start * g.track.size.height;
                    float h = std::max(2.0f, (end - start) * g.track.size.height);
                    float x = g.track.right() - 2 * 2 - track_inset;
                    auto added = theme.diff.added.foreground.with_alpha(0.7f), removed = theme.diff.removed.foreground.with_alpha(0.7f);
                    fill({ { x, y }, { 2, h } }, m.kind == 1 ? removed : added, 0);
                    fill({ { x + 2, y }, { 2, h } }, m.kind == 0 ? added : removed, 0);
                }
            }
            Rgba thumb = interaction.drag_from ? theme.scrollbar.thumb_pressed
                : interaction.hovered            ? theme.scrollbar.thumb_hover
                                                 : theme.scrollbar.thumb;
            if (always_visible || update_auto_hide(interaction, g.offset, window, app))
                fill(g.thumb, thumb, 3);

            float max = driver->max_offset(axis);
            float sign = driver->raw_offset(axis) < 0 ? -1.0f : 1.0f;
            float travel = (vertical(axis) ? g.track.size.height - g.thumb.size.height : g.track.size.width - g.thumb.size.width);
            auto id = window.current_global_id();
            window.on_mouse_event<toolkit::MouseDownEvent>([thumb_bounds = g.thumb, axis, driver, id, offset = g.offset](
                                                               toolkit::MouseDownEvent const& e, toolkit::DispatchPhase phase, toolkit::Window& w, toolkit::App&) {
                if (phase != toolkit::DispatchPhase::Bubble || e.button != toolkit::MouseButton::Left || !thumb_bounds.contains(e.position))
                    return;
                auto& s = w.element_state<ScrollbarInteractionState>(id);
                s.drag_from = vertical(axis) ? e.position.y : e.position.x;
                s.offset_at_drag = offset;
                driver->drag_started();
                w.stop_propagation();
                w.mark_dirty();
            });
            window.on_mouse_event<toolkit::MouseMoveEvent>([axis, driver, id, max, sign, travel](
                                                               toolkit::MouseMoveEvent const& e, toolkit::DispatchPhase phase, toolkit::Window& w, toolkit::App&) {
                auto& s = w.element_state<ScrollbarInteractionState>(id);
                if (phase != toolkit::DispatchPhase::Bubble || !s.drag_from || e.pressed_button != toolkit::MouseButton::Left || travel <= 0)
                    return;
                float moved = (vertical(axis) ? e.position.y : e.position.x) - *s.drag_from;
                float offset = std::clamp(s.offset_at_drag + moved / travel * max, 0.0f, max);
                driver->set_axis_offset(axis, sign * offset);
                w.mark_dirty();
            });
            window.on_mouse_event<toolkit::MouseUpEvent>([driver, id](toolkit::MouseUpEvent const& e, toolkit::DispatchPhase phase, toolkit::Window& w, toolkit::App&) {
                auto& s = w.element_state<ScrollbarInteractionState>(id);
                if (phase != toolkit::DispatchPhase::Bubble || e.button != toolkit::MouseButton::Left || !s.drag_from)
                    return;
                s.drag_from.reset();
                driver->drag_ended();
                w.mark_dirty();
            });
        });
    area.style().width = toolkit::relative(1);
    area.style().height = toolkit::relative(1);
    auto container = toolkit::div().id(id).absolute().right(toolkit::px(0)).child(std::move(area));
    if (vertical(axis))
        std::move(container).top(toolkit::px(0)).bottom(toolkit::px(0)).w(toolkit::px(thickness));
    else
        std::move(container).left(toolkit::px(0)).bottom(toolkit::px(0)).h(toolkit::px(thickness));
    return toolkit::into_any(std::move(container));
}

}
