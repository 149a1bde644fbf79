#include "toolkit/element/anchored.h"

#include "toolkit/window/window.h"

#include <algorithm>

namespace toolkit {

namespace {
thread_local std::vector<LayoutId> t_anchored_ids;
}

Bounds place_anchored(Point position, Corner anchor, Point offset, Size size, Size window, AnchoredFitMode fit, float margin)
{
    auto origin_for = [&](Corner c) {
        Point p = position + offset;
        bool right = c == Corner::TopRight || c == Corner::BottomRight;
        bool bottom = c == Corner::BottomLeft || c == Corner::BottomRight;
        return Point { right ? p.x - size.width : p.x, bottom ? p.y - size.height : p.y };
    };
    Point origin = origin_for(anchor);
    if (fit == AnchoredFitMode::SwitchAnchor) {
        // Flip to the opposite side on each axis that overflows, mirroring
        // the offset, when the other side fits better.
        bool right = anchor == Corner::TopRight || anchor == Corner::BottomRight;
        bool bottom = anchor == Corner::BottomLeft || anchor == Corner::BottomRight;
        auto flipped = [&](bool r, bool b) {
            Corner c = b ? (r ? Corner::BottomRight : Corner::BottomLeft) : (r ? Corner::TopRight : Corner::TopLeft);
            Point p = position + Point { r != right ? -offset.x : offset.x, b != bottom ? -offset.y : offset.y };
            bool rr = c == Corner::TopRight || c == Corner::BottomRight;
            bool bb = c == Corner::BottomLeft || c == Corner::BottomRight;
            return Point { rr ? p.x - size.width : p.x, bb ? p.y - size.height : p.y };
        };
        if (origin.x + size.width > window.width || origin.x < 0) {
            Point alt = flipped(!right, bottom);
            if (alt.x >= 0 && alt.x + size.width <= window.width)
                origin.x = alt.x;
        }
        if (origin.y + size.height > window.height || origin.y < 0) {
            Point alt = flipped(right, !bottom);
            if (alt.y >= 0 && alt.y + size.height <= window.height)
                origin.y = alt.y;
        }
    } else {
        float m = fit == AnchoredFitMode::SnapToWindowWithMargin ? margin : 0;
        origin.x = std::max(m, std::min(origin.x, window.width - m - size.width));
        origin.y = std::max(m, std::min(origin.y, window.height - m - size.height));
    }
    return { origin, size };
}

LayoutId Anchored::request_layout(Window& window, App& app)
{
    size_t begin = t_anchored_ids.size();
    for (auto& c : m_children)
        t_anchored_ids.push_back(c.request_layout(window, app));
    // Out of flow: sized by its children, taking no space in its parent.
    LayoutStyle style;
    style.position = Position::Absolute;
    LayoutId id = window.layout_engine().request_layout(style,
        std::span<LayoutId const>(t_anchored_ids.data() + begin, t_anchored_ids.size() - begin));
    t_anchored_ids.resize(begin);
    return id;
}

void Anchored::prepaint(Bounds bounds, Window& window, App& app)
{
    Point position = m_position.value_or(bounds.origin);
    m_placed = place_anchored(position, m_anchor, m_offset, bounds.size, window.viewport_size(), m_fit, m_margin);
    for (auto& c : m_children)
        c.prepaint_at(m_placed.origin, window, app);
}

void Anchored::paint(Bounds, Window& window, App& app)
{
    for (auto& c : m_children)
        c.paint(window, app);
}

LayoutId Deferred::request_layout(Window& window, App& app) { return m_child.request_layout(window, app); }

void Deferred::prepaint(Bounds bounds, Window& window, App&)
{
    // Our bounds are the child's: hand the child over with its parent origin.
    Bounds local = window.layout_engine().layout_bounds(m_child.layout_id());
    Point parent_origin = bounds.origin - local.origin;
    window.defer_draw(std::move(m_child), parent_origin, m_priority);
}

}
