#include "toolkit/element/div.h"

#include "toolkit/element/anchored.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

struct ClickState {
    std::optional<MouseDownEvent> down;
};

struct HoverState {
    bool hovered = false;
};

struct TooltipState {
    Task timer;
    bool visible = false;
    Point anchor;
};

// Tooltips draw above everything but menus.
constexpr uint32_t tooltip_priority = 5000;

// Children's layout ids are collected on one stack shared by every box
// (boxes nest, so each uses the top of the stack and gives it back).
thread_local std::vector<LayoutId> t_child_ids;

}

Div&& Div::children(std::vector<AnyElement> elements) &&
{
    for (auto& e : elements)
        m_children.push_back(std::move(e));
    return std::move(*this);
}

Div&& Div::on_mouse_down(MouseButton button, std::function<void(MouseDownEvent const&, Window&, App&)> fn) &&
{
    ix().mouse_down.push_back({ button, DispatchPhase::Bubble, std::move(fn) });
    return std::move(*this);
}

Div&& Div::capture_mouse_down(std::function<void(MouseDownEvent const&, Window&, App&)> fn) &&
{
    ix().mouse_down.push_back({ std::nullopt, DispatchPhase::Capture, std::move(fn) });
    return std::move(*this);
}

Div&& Div::on_mouse_up(MouseButton button, std::function<void(MouseUpEvent const&, Window&, App&)> fn) &&
{
    ix().mouse_up.push_back({ button, false, std::move(fn) });
    return std::move(*this);
}

Div&& Div::on_mouse_up_out(MouseButton button, std::function<void(MouseUpEvent const&, Window&, App&)> fn) &&
{
    ix().mouse_up.push_back({ button, true, std::move(fn) });
    return std::move(*this);
}

Div&& Div::on_mouse_move(std::function<void(MouseMoveEvent const&, Window&, App&)> fn) &&
{
    ix().mouse_move.push_back(std::move(fn));
    return std::move(*this);
}

Div&& Div::on_scroll_wheel(std::function<void(ScrollWheelEvent const&, Window&, App&)> fn) &&
{
    ix().scroll_wheel.push_back(std::move(fn));
    return std::move(*this);
}

Div&& Div::on_click(std::function<void(ClickEvent const&, Window&, App&)> fn) &&
{
    ix().click = std::move(fn);
    return std::move(*this);
}

Div&& Div::on_hover(std::function<void(bool, Window&, App&)> fn) &&
{
    ix().hover_listener = std::move(fn);
    return std::move(*this);
}

Div&& Div::on_key_down(std::function<void(KeyDownEvent const&, Window&, App&)> fn) &&
{
    ix().key_down.emplace_back(DispatchPhase::Bubble, std::move(fn));
    return std::move(*this);
}

Div&& Div::capture_key_down(std::function<void(KeyDownEvent const&, Window&, App&)> fn) &&
{
    ix().key_down.emplace_back(DispatchPhase::Capture, std::move(fn));
    return std::move(*this);
}

bool Div::needs_key_node() const
{
    return m_interactivity && (m_interactivity->focus_handle || m_interactivity->key_context || !m_interactivity->key_down.empty() || !m_interactivity->actions.empty() || !m_interactivity->modifiers_changed.empty());
}

bool Div::needs_hitbox() const
{
    return m_hitbox_behavior != HitboxBehavior::Normal || m_style.cursor || m_interactivity || (scrolls() && (m_id || m_scroll_handle));
}

Div::Interactivity& Div::interactivity_or_empty()
{
    // Nothing is ever stored in or taken from the empty one.
    static thread_local Interactivity empty;
    return m_interactivity ? *m_interactivity : empty;
}

LayoutId Div::request_layout(Window& window, App& app)
{
    m_pushed_text_style = !m_style.text.is_empty();
    std::optional<TextStyleScope> text_style;
    if (m_pushed_text_style)
        text_style.emplace(window, m_style.text);
    size_t begin = t_child_ids.size();
    for (auto& c : m_children) {
        LayoutId id = c.request_layout(window, app);
        t_child_ids.push_back(id);
    }
    LayoutId id = window.layout_engine().request_layout(m_style.to_layout(window.rem_size()),
        std::span<LayoutId const>(t_child_ids.data() + begin, t_child_ids.size() - begin));
    t_child_ids.resize(begin);
    return id;
}

void Div::prepaint(Bounds bounds, Window& window, App& app)
{
    Interactivity& x = interactivity_or_empty();
    m_global_id = window.current_global_id();
    if (needs_hitbox())
        m_hitbox = window.insert_hitbox(bounds, m_hitbox_behavior);

    if (scrolls() && (m_id || m_scroll_handle)) {
        // A box without a handle of its own keeps one in its element state.
        if (!m_scroll_handle)
            m_scroll_handle = window.element_state<ScrollHandle>(m_global_id);
        // The content extent is the union of the children's boxes.
        Size content {};
        for (auto& c : m_children) {
            Bounds b = window.layout_engine().layout_bounds(c.layout_id());
            content.width = std::max(content.width, b.right());
            content.height = std::max(content.height, b.bottom());
        }
        Edges const& border = m_style.border_widths;
        float pad_r = m_style.padding.right.to_px(window.rem_size()), pad_b = m_style.padding.bottom.to_px(window.rem_size());
        content.width += pad_r + border.right;
        content.height += pad_b + border.bottom;
        m_scroll_handle->apply_layout(bounds, content, m_style.overflow_x == Overflow::Scroll, m_style.overflow_y == Overflow::Scroll);
        m_scroll_offset = m_scroll_handle->offset();
    }

    {
        // Keyboard nodes nest like the boxes, so they are added around the children.
        std::optional<KeyNodeScope> key_node;
        if (needs_key_node()) {
            key_node.emplace(window.keys(), m_interactivity->key_context, m_interactivity->focus_handle);
            add_key_listeners(bounds, window);
        }
        std::optional<ContentMaskScope> clip;
        if (m_style.overflow_x != Overflow::Visible || m_style.overflow_y != Overflow::Visible)
            clip.emplace(window, clip_bounds(bounds));
        std::optional<TextStyleScope> text_style;
        if (m_pushed_text_style)
            text_style.emplace(window, m_style.text);
        Point origin = bounds.origin + m_scroll_offset;
        for (auto& c : m_children)
            c.prepaint_at(origin, window, app);
    }

    if (x.tooltip && m_id) {
        auto& tip = window.element_state<TooltipState>(m_global_id);
        if (tip.visible) {
            // Laid out on its own: it was not part of this frame's tree.
            AnyElement element = x.tooltip(window, app);
            LayoutId root = element.request_layout(window, app);
            window.layout_engine().compute_layout(root, window.viewport_size());
            Size size = window.layout_engine().layout_bounds(root).size;
            Bounds placed = place_anchored(tip.anchor, Corner::TopLeft, { 0, 18 }, size, window.viewport_size(),
                AnchoredFitMode::SwitchAnchor, 0);
            window.defer_draw(std::move(element), placed.origin, tooltip_priority);
        }
    }

    prepaint_drag_image(window, app);

    if (x.children_prepainted) {
        std::vector<Bounds> child_bounds;
        child_bounds.reserve(m_children.size());
        for (auto& c : m_children)
            child_bounds.push_back(c.bounds());
        x.children_prepainted(child_bounds, window, app);
    }
}

void Div::add_key_listeners(Bounds bounds, Window& window)
{
    Interactivity& x = *m_interactivity;
    KeyDispatch& keys = window.keys();
    for (auto const& [phase, fn] : x.key_down) {
        keys.on_key_down([phase = phase, fn = fn](KeyDownEvent const& e, DispatchPhase p, Window& w, App& a) {
            if (p == phase)
                fn(e, w, a);
        });
    }
    for (auto const& [type, fn] : x.actions)
        keys.on_action(type, fn);
    for (auto const& fn : x.modifiers_changed)
        keys.on_modifiers_changed(fn);
    // Enter or Space on a focused clickable box is a click at its centre.
    if (x.click && x.focus_handle) {
        keys.on_key_down([fn = x.click, handle = *x.focus_handle, bounds](KeyDownEvent const& e, DispatchPhase p, Window& w, App& a) {
            auto const& k = e.keystroke;
            bool plain = !k.modifiers.control && !k.modifiers.alt && !k.modifiers.platform;
            if (p != DispatchPhase::Bubble || !plain || (k.key != "enter" && k.key != "space") || !w.is_focused(handle))
                return;
            Point centre { bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2 };
            ClickEvent click { { MouseButton::Left, centre, k.modifiers, 1 }, { MouseButton::Left, centre, k.modifiers, 1 }, true, bounds };
            w.keys().stop_propagation();
            fn(click, w, a);
        });
    }
}

Bounds Div::clip_bounds(Bounds bounds) const
{
    Edges const& b = m_style.border_widths;
    Bounds inner { { bounds.origin.x + b.left, bounds.origin.y + b.top },
        { std::max(0.f, bounds.size.width - b.left - b.right), std::max(0.f, bounds.size.height - b.top - b.bottom) } };
    // An axis left visible is not clipped.
    if (m_style.overflow_x == Overflow::Visible) {
        inner.origin.x = -1e7f;
        inner.size.width = 2e7f;
    }
    if (m_style.overflow_y == Overflow::Visible) {
        inner.origin.y = -1e7f;
        inner.size.height = 2e7f;
    }
    return inner;
}

void paint_box_background(Bounds bounds, Style const& style, Window& window)
{
    Corners radii = style.resolved_radii(bounds.size, window.rem_size());
    if (!style.box_shadows.empty())
        window.paint_shadows(bounds, radii, style.box_shadows);
    if (!style.background.is_transparent()) {
        Quad q;
        q.bounds = bounds;
        q.background = style.background;
        q.corner_radii = radii;
        window.paint_quad(q);
    }
}

void paint_box_border(Bounds bounds, Style const& style, Window& window)
{
    Edges const& b = style.border_widths;
    if ((b.top <= 0 && b.right <= 0 && b.bottom <= 0 && b.left <= 0) || style.border_color.is_transparent())
        return;
    Quad q;
    q.bounds = bounds;
    q.border_widths = b;
    q.border_color = style.border_color;
    q.border_dashed = style.border_dashed;
    q.corner_radii = style.resolved_radii(bounds.size, window.rem_size());
    window.paint_quad(q);
}

void Div::register_mouse_listeners(Bounds bounds, Window& window)
{
    Interactivity& x = interactivity_or_empty();
    if (!m_hitbox)
        return;
    HitboxId hitbox = *m_hitbox;
    GlobalElementId gid = m_global_id;

    if (x.focus_handle) {
        // Capture runs outside in, so the innermost focusable box under the pointer wins.
        window.on_mouse_event<MouseDownEvent>([handle = *x.focus_handle, hitbox](MouseDownEvent const&, DispatchPhase phase, Window& w, App&) {
            if (phase == DispatchPhase::Capture && w.is_hovered(hitbox))
                w.focus(handle);
        });
    }
    for (auto& l : x.mouse_down) {
        window.on_mouse_event<MouseDownEvent>([l = std::move(l), hitbox](MouseDownEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (phase != l.phase || (l.button && *l.button != e.button))
                return;
            if (phase == DispatchPhase::Bubble && !w.is_hovered(hitbox))
                return;
            l.fn(e, w, a);
        });
    }
    for (auto& l : x.mouse_up) {
        window.on_mouse_event<MouseUpEvent>([l = std::move(l), hitbox](MouseUpEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (e.button != l.button)
                return;
            if (l.outside) {
                if (phase == DispatchPhase::Capture && !w.is_hovered(hitbox))
                    l.fn(e, w, a);
                return;
            }
            if (phase == DispatchPhase::Bubble && w.is_hovered(hitbox))
                l.fn(e, w, a);
        });
    }
    for (auto& fn : x.mouse_move) {
        window.on_mouse_event<MouseMoveEvent>([fn = std::move(fn), hitbox](MouseMoveEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (phase == DispatchPhase::Bubble && w.is_hovered(hitbox))
                fn(e, w, a);
        });
    }
    for (auto& fn : x.scroll_wheel) {
        window.on_mouse_event<ScrollWheelEvent>([fn = std::move(fn), hitbox](ScrollWheelEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (phase == DispatchPhase::Bubble && w.is_hovered_for_scroll(hitbox))
                fn(e, w, a);
        });
    }
    register_scroll_listener(window);
    if (x.click && m_id) {
        window.on_mouse_event<MouseDownEvent>([gid, hitbox](MouseDownEvent const& e, DispatchPhase phase, Window& w, App&) {
            if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !w.is_hovered(hitbox))
                return;
            w.element_state<ClickState>(gid).down = e;
            w.set_pressed_element(gid);
            w.mark_dirty();
        });
        window.on_mouse_event<MouseUpEvent>([gid, hitbox, bounds, fn = std::move(x.click)](MouseUpEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (phase != DispatchPhase::Bubble || e.button != MouseButton::Left || !w.is_hovered(hitbox))
                return;
            if (w.pressed_element() != gid)
                return;
            auto* state = w.find_element_state<ClickState>(gid);
            if (!state || !state->down)
                return;
            ClickEvent click { *state->down, e, false, bounds };
            state->down.reset();
            fn(click, w, a);
        });
        window.element_state<ClickState>(gid);
    }
    if (x.active && m_id && !x.click) {
        window.on_mouse_event<MouseDownEvent>([gid, hitbox](MouseDownEvent const& e, DispatchPhase phase, Window& w, App&) {
            if (phase == DispatchPhase::Bubble && e.button == MouseButton::Left && w.is_hovered(hitbox)) {
                w.set_pressed_element(gid);
                w.mark_dirty();
            }
        });
    }
    if (x.tooltip && m_id) {
        window.on_mouse_event<MouseMoveEvent>([gid, hitbox](MouseMoveEvent const& e, DispatchPhase phase, Window& w, App& a) {
            if (phase != DispatchPhase::Bubble)
                return;
            auto* tip = w.find_element_state<TooltipState>(gid);
            if (!tip)
                return;
            if (!w.is_hovered(hitbox)) {
                tip->timer.cancel();
                if (tip->visible) {
                    tip->visible = false;
                    w.mark_dirty();
                }
                return;
            }
            if (tip->visible || tip->timer.is_valid())
                return;
            tip->anchor = e.position;
            WindowId window_id = w.id();
            tip->timer = a.timer(tooltip_delay, [window_id, gid](App& app) {
                auto* win = app.window(window_id);
                auto* state = win ? win->find_element_state<TooltipState>(gid) : nullptr;
                if (!state)
                    return;
                state->visible = true;
                state->timer.detach();
                win->mark_dirty();
            });
        });
    }
    if (x.hover_listener && m_id) {
        // Asked for every frame, so the listener below finds it between frames.
        window.element_state<HoverState>(gid);
        window.on_mouse_event<MouseMoveEvent>([gid, hitbox, fn = std::move(x.hover_listener)](MouseMoveEvent const&, DispatchPhase phase, Window& w, App& a) {
            if (phase != DispatchPhase::Bubble)
                return;
            auto* s = w.find_element_state<HoverState>(gid);
            bool now = w.is_hovered(hitbox);
            if (s && s->hovered != now) {
                s->hovered = now;
                fn(now, w, a);
            }
        });
    }
}

void Div::register_scroll_listener(Window& window)
{
    if (!m_scroll_handle || !m_hitbox || !scrolls())
        return;
    bool scroll_x = m_style.overflow_x == Overflow::Scroll, scroll_y = m_style.overflow_y == Overflow::Scroll;
    window.on_mouse_event<ScrollWheelEvent>([handle = *m_scroll_handle, hitbox = *m_hitbox, scroll_x, scroll_y, restrict = m_restrict_scroll_to_axis](
                                                ScrollWheelEvent const& e, DispatchPhase phase, Window& w, App&) mutable {
        if (phase != DispatchPhase::Bubble || !w.is_hovered_for_scroll(hitbox))
            return;
        Point d = e.delta.pixel_delta(w.line_height());
        if (restrict) {
            if (std::abs(d.x) > std::abs(d.y))
                d.y = 0;
            else
                d.x = 0;
        } else if (scroll_x && !scroll_y && d.x == 0) {
            // A plain mouse wheel turns only vertically: it scrolls a box
            // that only scrolls sideways, sideways.
            d = { d.y, 0 };
        }
        if (!scroll_x)
            d.x = 0;
        if (!scroll_y)
            d.y = 0;
        // A box at its limit lets the wheel go on to the boxes around it.
        if (handle.scroll_by(d)) {
            w.stop_propagation();
            w.mark_dirty();
        }
    });
}

void Div::paint(Bounds bounds, Window& window, App& app)
{
    Interactivity& x = interactivity_or_empty();
    // Paint-only refinements for the conditions that hold this frame.
    Style const* style = &m_style;
    Style refined;
    bool hovered = m_hitbox && window.is_hovered(*m_hitbox);
    bool pressed = m_id && window.pressed_element() == m_global_id;
    std::optional<HitboxId> group_box = x.group_hover ? window.group_hitbox(x.group_hover->first) : std::nullopt;
    bool group_hovered = group_box && window.is_hovered(*group_box);
    bool focused = x.focus && x.focus_handle && window.is_focused(*x.focus_handle);
    if ((x.hover && hovered) || (x.active && pressed && hovered) || group_hovered || focused) {
        refined = m_style;
        if (focused)
            refined.refine(*x.focus);
        if (group_hovered)
            refined.refine(x.group_hover->second);
        if (x.hover && hovered)
            refined.refine(*x.hover);
        if (x.active && pressed && hovered)
            refined.refine(*x.active);
        style = &refined;
    }

    std::optional<OpacityScope> faded;
    if (style->opacity < 1)
        faded.emplace(window, style->opacity);
    paint_box_background(bounds, *style, window);

    if (m_hitbox && style->cursor)
        window.set_cursor_style(*style->cursor, *m_hitbox);
    if (m_hitbox && x.control_area)
        window.set_window_control_area(*x.control_area, *m_hitbox);

    {
        std::optional<GroupScope> group;
        if (x.group && m_hitbox)
            group.emplace(window, *x.group, *m_hitbox);
        std::optional<ContentMaskScope> clip;
        if (m_style.overflow_x != Overflow::Visible || m_style.overflow_y != Overflow::Visible)
            clip.emplace(window, clip_bounds(bounds));
        std::optional<TextStyleScope> text_style;
        if (m_pushed_text_style || style->text.color != m_style.text.color)
            text_style.emplace(window, style->text);
        // Registered before the children's: capture then runs outside in and
        // bubble inside out.
        register_mouse_listeners(bounds, window);
        register_drag_listeners(bounds, window);
        for (auto& c : m_children)
            c.paint(window, app);
    }

    // The border is drawn over the children, outside their clip.
    paint_box_border(bounds, *style, window);

}

}
