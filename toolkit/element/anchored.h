#pragma once

// `anchored`: an overlay placed in window coordinates. Its children are laid
// out at their own size, one of the overlay's corners is put on the anchor
// position (plus an offset), and the overlay is kept inside the window
// either by switching to the opposite corner on the axis that overflows or
// by snapping inside with a margin.
//
// `deferred`: draws its child after the rest of the frame, above it, in
// priority order (a context menu above a drag ghost, say).

#include "toolkit/element/element.h"
#include "toolkit/geometry/geometry.h"

#include <optional>
#include <vector>

namespace toolkit {

enum class AnchoredFitMode : uint8_t { SwitchAnchor, SnapToWindow, SnapToWindowWithMargin };

class Anchored final : public Element {
public:
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

    /// The anchor point in window coordinates (default: where layout put it).
    Anchored&& position(Point p) && { m_position = p; return std::move(*this); }
    Anchored&& anchor(Corner c) && { m_anchor = c; return std::move(*this); }
    Anchored&& offset(Point p) && { m_offset = p; return std::move(*this); }
    Anchored&& snap_to_window() && { m_fit = AnchoredFitMode::SnapToWindow; return std::move(*this); }
    Anchored&& snap_to_window_with_margin(float margin) && { m_fit = AnchoredFitMode::SnapToWindowWithMargin; m_margin = margin; return std::move(*this); }
    template<IntoElement E>
    Anchored&& child(E&& e) &&
    {
        m_children.push_back(into_any(std::forward<E>(e)));
        return std::move(*this);
    }
    /// Where the overlay ended up (after prepaint).
    Bounds placed_bounds() const { return m_placed; }

private:
    std::vector<AnyElement> m_children;
    std::optional<Point> m_position;
    Corner m_anchor = Corner::TopLeft;
    Point m_offset;
    AnchoredFitMode m_fit = AnchoredFitMode::SwitchAnchor;
    float m_margin = 0;
    Bounds m_placed;
};

inline Anchored anchored() { return {}; }

/// Places a box of `size` with `anchor` at `position` and fits it in `window`.
Bounds place_anchored(Point position, Corner anchor, Point offset, Size size, Size window, AnchoredFitMode fit, float margin);

class Deferred final : public Element {
public:
    explicit Deferred(AnyElement child)
        : m_child(std::move(child))
    {
    }
    Deferred&& priority(uint32_t p) && { m_priority = p; return std::move(*this); }

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds, Window&, App&) override { }

private:
    AnyElement m_child;
    uint32_t m_priority = 0;
};

template<IntoElement E>
Deferred deferred(E&& child)
{
    return Deferred(into_any(std::forward<E>(child)));
}

}
