#pragma once

// `div`: the styled box every view is built from. Builder calls refine its
// style (flexbox, sizes, spacing, fills, borders, radii, shadows, text),
// add children, and attach mouse listeners; the box lays out through the flex
// engine and paints shadows, background, children and border in that order.

#include "toolkit/element/element.h"
#include "toolkit/element/scroll_handle.h"
#include "toolkit/element/style.h"
#include "toolkit/input/drag.h"
#include "toolkit/input/key_dispatch.h"
#include "toolkit/window/hitbox.h"
#include "toolkit/window/input_event.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

/// A completed click: press and release over the same element.
struct ClickEvent {
    MouseDownEvent down;
    MouseUpEvent up;
    /// True when Enter or Space on the focused box made the click.
    bool keyboard = false;
    /// The box's bounds (for menus opened from a keyboard click).
    Bounds bounds;
};

class Div : public Element {
public:
    Div() = default;

    ElementId const* id() const override { return m_id ? &*m_id : nullptr; }
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

    Style& style() { return m_style; }
    Div&& id(ElementId id) && { m_id = std::move(id); return std::move(*this); }

    // Children
    template<IntoElement E>
    Div&& child(E&& element) &&
    {
        m_children.push_back(into_any(std::forward<E>(element)));
        return std::move(*this);
    }
    Div&& children(std::vector<AnyElement> elements) &&;
    /// Adds a child to a box held in a variable (for loops; chaining a
    /// temporary into itself would move it onto itself).
    template<IntoElement E>
    Div& add_child(E&& element)
    {
        m_children.push_back(into_any(std::forward<E>(element)));
        return *this;
    }
    /// Adds the child only when `condition` holds.
    template<IntoElement E>
    Div&& child_if(bool condition, E&& element) &&
    {
        if (condition)
            m_children.push_back(into_any(std::forward<E>(element)));
        return std::move(*this);
    }

    // Flexbox
    Div&& flex() && { m_style.display = Display::Flex; return std::move(*this); }
    Div&& hidden() && { m_style.display = Display::None; return std::move(*this); }
    Div&& flex_row() && { m_style.flex_direction = FlexDirection::Row; return std::move(*this); }
    Div&& flex_col() && { m_style.flex_direction = FlexDirection::Column; return std::move(*this); }
    Div&& flex_row_reverse() && { m_style.flex_direction = FlexDirection::RowReverse; return std::move(*this); }
    Div&& flex_col_reverse() && { m_style.flex_direction = FlexDirection::ColumnReverse; return std::move(*this); }
    Div&& flex_wrap() && { m_style.flex_wrap = FlexWrap::Wrap; return std::move(*this); }
    Div&& flex_wrap_reverse() && { m_style.flex_wrap = FlexWrap::WrapReverse; return std::move(*this); }
    Div&& flex_nowrap() && { m_style.flex_wrap = FlexWrap::NoWrap; return std::move(*this); }
    Div&& flex_grow(float g = 1) && { m_style.flex_grow = g; return std::move(*this); }
    Div&& flex_shrink(float s = 1) && { m_style.flex_shrink = s; return std::move(*this); }
    Div&& flex_shrink_0() && { m_style.flex_shrink = 0; return std::move(*this); }
    Div&& flex_basis(Dim d) && { m_style.flex_basis = d; return std::move(*this); }
    /// Grow and shrink from a zero basis: share the space equally.
    Div&& flex_1() && { m_style.flex_grow = 1; m_style.flex_shrink = 1; m_style.flex_basis = relative(0); return std::move(*this); }
    Div&& flex_none() && { m_style.flex_grow = 0; m_style.flex_shrink = 0; return std::move(*this); }
    Div&& items_start() && { m_style.align_items = AlignItems::Start; return std::move(*this); }
    Div&& items_end() && { m_style.align_items = AlignItems::End; return std::move(*this); }
    Div&& items_center() && { m_style.align_items = AlignItems::Center; return std::move(*this); }
    Div&& items_stretch() && { m_style.align_items = AlignItems::Stretch; return std::move(*this); }
    Div&& items_baseline() && { m_style.align_items = AlignItems::Baseline; return std::move(*this); }
    Div&& self_start() && { m_style.align_self = AlignItems::Start; return std::move(*this); }
    Div&& self_end() && { m_style.align_self = AlignItems::End; return std::move(*this); }
    Div&& self_center() && { m_style.align_self = AlignItems::Center; return std::move(*this); }
    Div&& self_stretch() && { m_style.align_self = AlignItems::Stretch; return std::move(*this); }
    Div&& content_start() && { m_style.align_content = AlignContent::Start; return std::move(*this); }
    Div&& content_end() && { m_style.align_content = AlignContent::End; return std::move(*this); }
    Div&& content_center() && { m_style.align_content = AlignContent::Center; return std::move(*this); }
    Div&& content_stretch() && { m_style.align_content = AlignContent::Stretch; return std::move(*this); }
    Div&& content_between() && { m_style.align_content = AlignContent::SpaceBetween; return std::move(*this); }
    Div&& content_around() && { m_style.align_content = AlignContent::SpaceAround; return std::move(*this); }
    Div&& content_evenly() && { m_style.align_content = AlignContent::SpaceEvenly; return std::move(*this); }
    Div&& justify_start() && { m_style.justify_content = JustifyContent::Start; return std::move(*this); }
    Div&& justify_end() && { m_style.justify_content = JustifyContent::End; return std::move(*this); }
    Div&& justify_center() && { m_style.justify_content = JustifyContent::Center; return std::move(*this); }
    Div&& justify_between() && { m_style.justify_content = JustifyContent::SpaceBetween; return std::move(*this); }
    Div&& justify_around() && { m_style.justify_content = JustifyContent::SpaceAround; return std::move(*this); }
    Div&& justify_evenly() && { m_style.justify_content = JustifyContent::SpaceEvenly; return std::move(*this); }
    Div&& gap(Dim d) && { m_style.column_gap = m_style.row_gap = d; return std::move(*this); }
    Div&& gap_x(Dim d) && { m_style.column_gap = d; return std::move(*this); }
    Div&& gap_y(Dim d) && { m_style.row_gap = d; return std::move(*this); }

    // Sizes
    Div&& w(Dim d) && { m_style.width = d; return std::move(*this); }
    Div&& h(Dim d) && { m_style.height = d; return std::move(*this); }
    Div&& size(Dim d) && { m_style.width = m_style.height = d; return std::move(*this); }
    Div&& w_full() && { m_style.width = relative(1); return std::move(*this); }
    Div&& h_full() && { m_style.height = relative(1); return std::move(*this); }
    Div&& size_full() && { m_style.width = m_style.height = relative(1); return std::move(*this); }
    Div&& min_w(Dim d) && { m_style.min_width = d; return std::move(*this); }
    Div&& min_h(Dim d) && { m_style.min_height = d; return std::move(*this); }
    Div&& max_w(Dim d) && { m_style.max_width = d; return std::move(*this); }
    Div&& max_h(Dim d) && { m_style.max_height = d; return std::move(*this); }

    // Spacing
    Div&& p(Dim d) && { m_style.padding = { d, d, d, d }; return std::move(*this); }
    Div&& px(Dim d) && { m_style.padding.left = m_style.padding.right = d; return std::move(*this); }
    Div&& py(Dim d) && { m_style.padding.top = m_style.padding.bottom = d; return std::move(*this); }
    Div&& pt(Dim d) && { m_style.padding.top = d; return std::move(*this); }
    Div&& pr(Dim d) && { m_style.padding.right = d; return std::move(*this); }
    Div&& pb(Dim d) && { m_style.padding.bottom = d; return std::move(*this); }
    Div&& pl(Dim d) && { m_style.padding.left = d; return std::move(*this); }
    Div&& m(Dim d) && { m_style.margin = { d, d, d, d }; return std::move(*this); }
    Div&& mx(Dim d) && { m_style.margin.left = m_style.margin.right = d; return std::move(*this); }
    Div&& my(Dim d) && { m_style.margin.top = m_style.margin.bottom = d; return std::move(*this); }
    Div&& mt(Dim d) && { m_style.margin.top = d; return std::move(*this); }
    Div&& mr(Dim d) && { m_style.margin.right = d; return std::move(*this); }
    Div&& mb(Dim d) && { m_style.margin.bottom = d; return std::move(*this); }
    Div&& ml(Dim d) && { m_style.margin.left = d; return std::move(*this); }

    // Position
    Div&& position_relative() && { m_style.position = Position::Relative; return std::move(*this); }
    Div&& absolute() && { m_style.position = Position::Absolute; return std::move(*this); }
    Div&& top(Dim d) && { m_style.inset.top = d; return std::move(*this); }
    Div&& right(Dim d) && { m_style.inset.right = d; return std::move(*this); }
    Div&& bottom(Dim d) && { m_style.inset.bottom = d; return std::move(*this); }
    Div&& left(Dim d) && { m_style.inset.left = d; return std::move(*this); }
    Div&& inset(Dim d) && { m_style.inset = { d, d, d, d }; return std::move(*this); }

    // Overflow
    Div&& overflow_hidden() && { m_style.overflow_x = m_style.overflow_y = Overflow::Hidden; return std::move(*this); }
    Div&& overflow_x_hidden() && { m_style.overflow_x = Overflow::Hidden; return std::move(*this); }
    Div&& overflow_y_hidden() && { m_style.overflow_y = Overflow::Hidden; return std::move(*this); }
    Div&& overflow_scroll() && { m_style.overflow_x = m_style.overflow_y = Overflow::Scroll; return std::move(*this); }
    Div&& overflow_x_scroll() && { m_style.overflow_x = Overflow::Scroll; return std::move(*this); }
    Div&& overflow_y_scroll() && { m_style.overflow_y = Overflow::Scroll; return std::move(*this); }
    /// Keeps the scroll position in `handle` (instead of the box's own state,
    /// which needs an id).
    Div&& track_scroll(ScrollHandle handle) && { m_scroll_handle = std::move(handle); return std::move(*this); }
    /// A wheel movement scrolls only along its own axis: a vertical wheel
    /// never scrolls sideways and a diagonal swipe takes its main axis.
    Div&& restrict_scroll_to_axis() && { m_restrict_scroll_to_axis = true; return std::move(*this); }

    // Fill, border, corners, shadows, opacity, cursor
    Div&& bg(Rgba c) && { m_style.background = Background::solid(c); return std::move(*this); }
    Div&& bg(Background b) && { m_style.background = b; return std::move(*this); }
    Div&& border(float width) && { m_style.border_widths = Edges::all(width); return std::move(*this); }
    Div&& border_t(float width) && { m_style.border_widths.top = width; return std::move(*this); }
    Div&& border_r(float width) && { m_style.border_widths.right = width; return std::move(*this); }
    Div&& border_b(float width) && { m_style.border_widths.bottom = width; return std::move(*this); }
    Div&& border_l(float width) && { m_style.border_widths.left = width; return std::move(*this); }
    Div&& border_color(Rgba c) && { m_style.border_color = c; return std::move(*this); }
    Div&& border_dashed() && { m_style.border_dashed = true; return std::move(*this); }
    Div&& rounded(Dim d) && { m_style.corner_radii = { d, d, d, d }; return std::move(*this); }
    Div&& rounded_t(Dim d) && { m_style.corner_radii.top_left = m_style.corner_radii.top_right = d; return std::move(*this); }
    Div&& rounded_b(Dim d) && { m_style.corner_radii.bottom_left = m_style.corner_radii.bottom_right = d; return std::move(*this); }
    Div&& rounded_tl(Dim d) && { m_style.corner_radii.top_left = d; return std::move(*this); }
    Div&& rounded_tr(Dim d) && { m_style.corner_radii.top_right = d; return std::move(*this); }
    Div&& rounded_br(Dim d) && { m_style.corner_radii.bottom_right = d; return std::move(*this); }
    Div&& rounded_bl(Dim d) && { m_style.corner_radii.bottom_left = d; return std::move(*this); }
    Div&& rounded_full() && { return std::move(*this).rounded(::toolkit::px(1e6f)); }
    Div&& shadow(std::vector<BoxShadow> shadows) && { m_style.box_shadows = std::move(shadows); return std::move(*this); }
    Div&& opacity(float o) && { m_style.opacity = o; return std::move(*this); }
    Div&& cursor(CursorStyle c) && { m_style.cursor = c; return std::move(*this); }
    Div&& cursor_pointer() && { m_style.cursor = CursorStyle::PointingHand; return std::move(*this); }

    // Text, inherited by descendants
    Div&& text_color(Rgba c) && { m_style.text.color = c; return std::move(*this); }
    Div&& text_size(Dim d) && { m_style.text.font_size = d; return std::move(*this); }
    Div&& font_family(std::string f) && { m_style.text.font_family = std::move(f); return std::move(*this); }
    Div&& font_features(std::vector<FontFeature> f) && { m_style.text.font_features = std::move(f); return std::move(*this); }
    Div&& font_weight(uint16_t w) && { m_style.text.font_weight = w; return std::move(*this); }
    Div&& italic() && { m_style.text.font_style = FontStyle::Italic; return std::move(*this); }
    Div&& line_height(Dim d) && { m_style.text.line_height = d; return std::move(*this); }
    Div&& whitespace_nowrap() && { m_style.text.white_space = WhiteSpace::NoWrap; return std::move(*this); }
    Div&& truncate() && { m_style.text.white_space = WhiteSpace::NoWrap; m_style.text.truncate = "…"; return std::move(*this); }
    Div&& line_clamp(uint32_t lines) && { m_style.text.line_clamp = lines; return std::move(*this); }
    Div&& text_align(TextAlign a) && { m_style.text.align = a; return std::move(*this); }

    // Interaction styles (paint only)
    Div&& hover(std::function<StyleRefinement(StyleRefinement)> fn) && { ix().hover = fn(StyleRefinement {}); return std::move(*this); }
    Div&& active(std::function<StyleRefinement(StyleRefinement)> fn) && { ix().active = fn(StyleRefinement {}); return std::move(*this); }
    /// Stored for focus handling; applied once focus exists.
    Div&& focus(std::function<StyleRefinement(StyleRefinement)> fn) && { ix().focus = fn(StyleRefinement {}); return std::move(*this); }
    Div&& focus_visible(std::function<StyleRefinement(StyleRefinement)> fn) && { ix().focus_visible = fn(StyleRefinement {}); return std::move(*this); }
    /// Names this box so descendants can style themselves on its hover.
    Div&& group(std::string name) && { ix().group = std::move(name); return std::move(*this); }
    Div&& group_hover(std::string group, std::function<StyleRefinement(StyleRefinement)> fn) &&
    {
        ix().group_hover = { std::move(group), fn(StyleRefinement {}) };
        return std::move(*this);
    }

    // Mouse
    Div&& on_mouse_down(MouseButton button, std::function<void(MouseDownEvent const&, Window&, App&)> fn) &&;
    Div&& on_mouse_up(MouseButton button, std::function<void(MouseUpEvent const&, Window&, App&)> fn) &&;
    /// A release of `button` anywhere outside this box.
    Div&& on_mouse_up_out(MouseButton button, std::function<void(MouseUpEvent const&, Window&, App&)> fn) &&;
    Div&& capture_mouse_down(std::function<void(MouseDownEvent const&, Window&, App&)> fn) &&;
    Div&& on_mouse_move(std::function<void(MouseMoveEvent const&, Window&, App&)> fn) &&;
    Div&& on_scroll_wheel(std::function<void(ScrollWheelEvent const&, Window&, App&)> fn) &&;
    /// A left press and release over this box (needs an id).
    Div&& on_click(std::function<void(ClickEvent const&, Window&, App&)> fn) &&;
    Div&& on_hover(std::function<void(bool, Window&, App&)> fn) &&;
    // Keyboard
    /// Lets the box take focus through `handle` (by click, Tab or code).
    Div&& track_focus(FocusHandle handle) && { ix().focus_handle = std::move(handle); return std::move(*this); }
    /// Names a key context that bindings can be limited to while focus is inside.
    Div&& key_context(std::string name) && { ix().key_context = std::move(name); return std::move(*this); }
    Div&& on_key_down(std::function<void(KeyDownEvent const&, Window&, App&)> fn) &&;
    Div&& capture_key_down(std::function<void(KeyDownEvent const&, Window&, App&)> fn) &&;
    /// Hears changes of the held modifiers while focus is inside this box.
    Div&& on_modifiers_changed(ModifiersListener fn) && { ix().modifiers_changed.push_back(std::move(fn)); return std::move(*this); }
    /// Handles actions of type A while focus is inside this box.
    template<typename A>
    Div&& on_action(std::function<void(A const&, Window&, App&)> fn) &&
    {
        ix().actions.emplace_back(std::type_index(typeid(A)), [fn = std::move(fn)](Action const& a, Window& w, App& app) {
            fn(static_cast<A const&>(a), w, app);
        });
        return std::move(*this);
    }

    // Drag and drop
    /// Pressing and moving the pointer from this box drags `payload` (needs an id).
    template<typename T>
    Div&& on_drag(T payload, std::function<AnyElement(T const&, Window&, App&)> image) &&
    {
        auto shared = std::make_shared<T const>(std::move(payload));
        ix().drag_source = ActiveDrag { shared, std::type_index(typeid(T)), 0, [shared, image = std::move(image)](Window& w, App& a) {
                                           return image(*shared, w, a);
                                       } };
        return std::move(*this);
    }
    /// The window-wide cursor while a drag from this box lasts (the arrow
    /// unless set).
    Div&& drag_cursor(CursorStyle style) && { ix().drag_cursor = style; return std::move(*this); }
    /// Receives a dropped payload of type T released over this box.
    template<typename T>
    Div&& on_drop(std::function<void(T const&, Window&, App&)> fn) &&
    {
        ix().drops.emplace_back(std::type_index(typeid(T)), [fn = std::move(fn)](void const* p, Window& w, App& a) {
            fn(*static_cast<T const*>(p), w, a);
        });
        return std::move(*this);
    }
    /// Refuses drops the predicate rejects (they fall through to boxes beneath).
    Div&& can_drop(std::function<bool(ActiveDrag const&, Window&, App&)> fn) && { ix().can_drop = std::move(fn); return std::move(*this); }
    /// Hears every pointer move of a drag of T, wherever the pointer is (capture phase).
    template<typename T>
    Div&& on_drag_move(std::function<void(DragMoveEvent<T> const&, Window&, App&)> fn) &&
    {
        ix().drag_moves.emplace_back(std::type_index(typeid(T)), [fn = std::move(fn)](Point p, Bounds b, void const* payload, Window& w, App& a) {
            fn(DragMoveEvent<T> { p, b, *static_cast<T const*>(payload) }, w, a);
        });
        return std::move(*this);
    }

    /// Hides everything beneath this box from the mouse.
    Div&& occlude() && { m_hitbox_behavior = HitboxBehavior::BlockMouse; return std::move(*this); }
    Div&& block_mouse_except_scroll() && { m_hitbox_behavior = HitboxBehavior::BlockMouseExceptScroll; return std::move(*this); }
    /// Makes this box a window control (title-bar drag, resize edge).
    Div&& window_control_area(WindowControlArea area) && { ix().control_area = area; return std::move(*this); }
    /// Runs once every child has been prepainted, with their bounds.
    Div&& on_children_prepainted(std::function<void(std::vector<Bounds> const&, Window&, App&)> fn) &&
    {
        ix().children_prepainted = std::move(fn);
        return std::move(*this);
    }

    /// Shows the element `build` returns near the pointer once it has rested
    /// on this box for the tooltip delay (needs an id).
    Div&& tooltip(std::function<AnyElement(Window&, App&)> build) &&
    {
        ix().tooltip = std::move(build);
        return std::move(*this);
    }

    /// The hitbox inserted this frame, if the box needed one.
    std::optional<HitboxId> hitbox() const { return m_hitbox; }

protected:
    bool needs_hitbox() const;
    Bounds clip_bounds(Bounds bounds) const;

    struct MouseDown {
        std::optional<MouseButton> button;
        DispatchPhase phase;
        std::function<void(MouseDownEvent const&, Window&, App&)> fn;
    };
    struct MouseUp {
        MouseButton button;
        bool outside;
        std::function<void(MouseUpEvent const&, Window&, App&)> fn;
    };
    // What only interactive boxes carry, allocated on first use so that the
    // many plain boxes of a frame stay small.
    struct Interactivity {
        std::optional<StyleRefinement> hover, active, focus, focus_visible;
        std::optional<std::string> group;
        std::optional<std::pair<std::string, StyleRefinement>> group_hover;
        std::optional<WindowControlArea> control_area;
        std::vector<MouseDown> mouse_down;
        std::vector<MouseUp> mouse_up;
        std::vector<std::function<void(MouseMoveEvent const&, Window&, App&)>> mouse_move;
        std::vector<std::function<void(ScrollWheelEvent const&, Window&, App&)>> scroll_wheel;
        std::function<void(ClickEvent const&, Window&, App&)> click;
        std::function<void(bool, Window&, App&)> hover_listener;
        std::function<void(std::vector<Bounds> const&, Window&, App&)> children_prepainted;
        std::function<AnyElement(Window&, App&)> tooltip;
        std::optional<FocusHandle> focus_handle;
        std::optional<std::string> key_context;
        std::vector<std::pair<DispatchPhase, std::function<void(KeyDownEvent const&, Window&, App&)>>> key_down;
        std::vector<std::pair<std::type_index, ActionListener>> actions;
        std::vector<ModifiersListener> modifiers_changed;
        std::optional<ActiveDrag> drag_source;
        std::optional<CursorStyle> drag_cursor;
        std::vector<std::pair<std::type_index, std::function<void(void const*, Window&, App&)>>> drops;
        std::function<bool(ActiveDrag const&, Window&, App&)> can_drop;
        std::vector<std::pair<std::type_index, std::function<void(Point, Bounds, void const*, Window&, App&)>>> drag_moves;
    };
    void register_drag_listeners(Bounds bounds, Window& window);
    void prepaint_drag_image(Window& window, App& app);
    bool needs_key_node() const;
    void add_key_listeners(Bounds bounds, Window& window);
    void register_mouse_listeners(Bounds bounds, Window& window);
    void register_scroll_listener(Window& window);
    bool scrolls() const { return m_style.overflow_x == Overflow::Scroll || m_style.overflow_y == Overflow::Scroll; }
    Interactivity& interactivity_or_empty();
    Interactivity& ix()
    {
        if (!m_interactivity)
            m_interactivity = std::make_unique<Interactivity>();
        return *m_interactivity;
    }

    std::optional<ElementId> m_id;
    Style m_style;
    std::vector<AnyElement> m_children;
    std::unique_ptr<Interactivity> m_interactivity;
    HitboxBehavior m_hitbox_behavior = HitboxBehavior::Normal;
    std::optional<ScrollHandle> m_scroll_handle;
    bool m_restrict_scroll_to_axis = false;

    // Per frame, between phases.
    std::optional<HitboxId> m_hitbox;
    GlobalElementId m_global_id = 0;
    Point m_scroll_offset;
    bool m_pushed_text_style = false;
};

/// Paints a styled box's drop shadows and background.
void paint_box_background(Bounds bounds, Style const& style, Window& window);
/// Paints a styled box's border (drawn after its content).
void paint_box_border(Bounds bounds, Style const& style, Window& window);

/// How long the pointer rests on a box before its tooltip shows.
inline constexpr std::chrono::milliseconds tooltip_delay { 500 };

/// A new box.
inline Div div() { return Div {}; }

}
