#pragma once

// The scroll position of an overflow-scroll box. The box writes its bounds,
// content size and limits into the handle at every layout and reads the
// offset back; views keep a handle to read or move the position (a
// scrollbar, "scroll to the newest line"). Copies share one position.

#include "toolkit/geometry/geometry.h"

#include <memory>

namespace toolkit {

class ScrollHandle {
public:
    ScrollHandle();

    /// The offset of the content; each component is 0 at the start and
    /// grows more negative toward the end.
    Point offset() const { return m_state->offset; }
    /// Moves the content; the box clamps the offset into its limits at its
    /// next layout.
    void set_offset(Point offset) { m_state->offset = offset; }
    /// How far the offset may go on each axis (positive distances), as of
    /// the last layout; negative when the content is smaller than the box.
    Size max_offset() const;
    /// The box's bounds in the window at the last layout.
    Bounds bounds() const { return m_state->bounds; }
    /// The size of what the box scrolls, padding included.
    Size content_size() const { return m_state->content; }
    /// Whether the box has been laid out with this handle.
    bool is_measured() const { return m_state->measured; }
    /// Puts the end of the content in view at the box's next layout, once
    /// the content height is known.
    void scroll_to_bottom() { m_state->pending_bottom = true; }

    /// Called by the box at each layout: records the geometry, applies a
    /// pending scroll to the bottom and clamps the offset on the axes that
    /// scroll (the others stay at 0).
    void apply_layout(Bounds bounds, Size content, bool scroll_x, bool scroll_y);
    /// Moves the offset by `delta` within the limits; true when it moved.
    bool scroll_by(Point delta);

    friend bool operator==(ScrollHandle const& a, ScrollHandle const& b) { return a.m_state == b.m_state; }

private:
    struct State {
        Point offset;
        Bounds bounds;
        Size content;
        bool measured = false;
        bool pending_bottom = false;
    };
    std::shared_ptr<State> m_state;
};

}
