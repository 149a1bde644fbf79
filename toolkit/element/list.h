#pragma once

// `list`: a vertical list of rows of differing heights. Rows are measured as
// they are laid out and remembered in a `ListState`; rows never seen count
// at the average measured height. The list can hold its rows to the bottom
// (a log) and follow the tail while the user stays at the end.

#include "toolkit/element/element.h"
#include "toolkit/element/style.h"
#include "toolkit/window/hitbox.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace toolkit {

enum class ListAlignment : uint8_t { Top, Bottom };

class ListState {
public:
    explicit ListState(size_t count = 0, ListAlignment alignment = ListAlignment::Top);
    /// Replaces the rows: heights are forgotten.
    void reset(size_t count);
    size_t item_count() const { return m_state->heights.size(); }
    /// Distance scrolled from the top (≥ 0).
    float scroll_top() const { return m_state->scroll_top; }
    void set_scroll_top(float top) { m_state->scroll_top = std::max(0.f, top); m_state->follow_tail = false; }
    /// Keeps the end in view as rows are added, until the user scrolls up.
    void set_follow_tail(bool follow) { m_state->follow_tail = follow; }
    bool is_following_tail() const { return m_state->follow_tail; }
    /// The content height from measured and estimated rows.
    float content_height() const;
    Size last_viewport() const { return m_state->viewport; }
    /// The rows drawn in the last frame.
    std::pair<size_t, size_t> visible_range() const { return m_state->visible; }

    // The list as the source of a vertical scrollbar, whose offsets are ≤ 0.

    /// How far a scrollbar moves the list: the content height less the last
    /// viewport, at least 0 (0 before the first layout). While a thumb drag
    /// lasts the content height is the one from the drag's start, so rows
    /// measured for the first time do not shift the thumb under the pointer.
    float scrollbar_max_offset() const;
    /// Minus the distance scrolled from the top; minus the maximum while the
    /// list follows its tail.
    float scrollbar_offset() const;
    /// Scrolls to the distance −`offset` from the top, within the limits.
    /// Brought to within a pixel of the end, the list follows its tail
    /// (unless that was turned off); anywhere else it stops following.
    void set_scrollbar_offset(float offset);
    void scrollbar_drag_started();
    void scrollbar_drag_ended();
    /// Whether a scrollbar brought to the end makes the list follow its tail.
    void set_tail_following_enabled(bool enabled) { m_state->tail_following_enabled = enabled; }

private:
    friend class List;
    struct State {
        std::vector<float> heights; // 0 until measured
        float scroll_top = 0;
        bool follow_tail = false;
        bool tail_following_enabled = true;
        bool laid_out = false;
        std::optional<float> drag_content_height;
        ListAlignment alignment = ListAlignment::Top;
        Size viewport;
        std::pair<size_t, size_t> visible;
    };
    float estimate() const;
    std::shared_ptr<State> m_state;
};

class List final : public Element {
public:
    using RenderItem = std::function<AnyElement(size_t, Window&, App&)>;
    List(ListState state, RenderItem render);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

    List&& size_full() && { m_style.width = m_style.height = relative(1); return std::move(*this); }
    List&& h(Dim d) && { m_style.height = d; return std::move(*this); }
    List&& flex_1() && { m_style.flex_grow = 1; m_style.flex_shrink = 1; m_style.flex_basis = relative(0); return std::move(*this); }

private:
    ListState m_state;
    RenderItem m_render;
    Style m_style;
    std::vector<AnyElement> m_rows;
    std::optional<HitboxId> m_hitbox;
};

/// A list of rows of differing heights over `state`.
inline List list(ListState state, List::RenderItem render) { return List(std::move(state), std::move(render)); }

}
