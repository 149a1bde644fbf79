#pragma once

// A frame's hitboxes and what the pointer is over: boxes insert hitboxes
// during prepaint, topmost last; a hit test walks them from the top and
// stops at one that blocks the mouse. The cursor and the window-control
// areas (title-bar drag, resize edges) are asked for per hitbox and settled
// from the same hit test.

#include "toolkit/geometry/geometry.h"
#include "toolkit/window/hitbox.h"
#include "toolkit/window/window_options.h"

#include <optional>
#include <vector>

namespace toolkit {

class HitTest {
public:
    /// Forgets the last frame's hitboxes and requests.
    void clear();
    /// Adds a hitbox above those inserted before it.
    HitboxId insert(Bounds bounds, HitboxBehavior behavior);
    /// The hitboxes under `position`, topmost first, down to one that blocks
    /// the mouse (or, `for_scroll`, blocks scrolling too).
    std::vector<HitboxId> hit_test(Point position, bool for_scroll) const;
    /// Settles what is hovered with the pointer at `position`; true when
    /// that changed.
    bool update_hover(Point position);
    bool is_hovered(HitboxId hitbox) const;
    bool is_hovered_for_scroll(HitboxId hitbox) const;

    /// Asks for `style` while `hitbox` is hovered, or everywhere without one.
    void request_cursor(CursorStyle style, std::optional<HitboxId> hitbox);
    /// The last request whose hitbox is hovered (an arrow without one).
    CursorStyle cursor() const;

    void set_control_area(WindowControlArea area, HitboxId hitbox);
    /// The control area of the topmost hitbox under `position`.
    WindowControlArea control_area_at(Point position) const;

private:
    struct CursorRequest {
        CursorStyle style;
        std::optional<HitboxId> hitbox;
    };
    struct ControlArea {
        WindowControlArea area;
        HitboxId hitbox;
    };

    std::vector<Hitbox> m_hitboxes;
    std::vector<HitboxId> m_hovered;
    std::vector<HitboxId> m_hovered_for_scroll;
    std::vector<CursorRequest> m_cursor_requests;
    std::vector<ControlArea> m_control_areas;
};

}
