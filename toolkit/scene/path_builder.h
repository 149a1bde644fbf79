#pragma once

// Builds vector paths from lines and cubic Béziers and tessellates them into
// anti-aliased triangles: strokes with mitred joins and a one-device-pixel
// fringe that fades to transparent; fills of convex outlines as a fan with
// the same fringe.

#include "toolkit/geometry/geometry.h"
#include "toolkit/scene/scene.h"

#include <vector>

namespace toolkit {

class PathBuilder {
public:
    PathBuilder& move_to(Point p);
    PathBuilder& line_to(Point p);
    PathBuilder& cubic_to(Point control_a, Point control_b, Point to);
    PathBuilder& close();
    bool empty() const { return m_contours.empty(); }

    /// Appends stroke triangles of `width` to `out`; `feather` is the
    /// anti-aliasing fringe (one device pixel in logical units).
    void tessellate_stroke(float width, float feather, std::vector<PathVertex>& out) const;
    /// Appends fill triangles (convex contours) to `out`.
    void tessellate_fill(float feather, std::vector<PathVertex>& out) const;
    /// The bounds of every point, grown by `margin`.
    Bounds bounds(float margin) const;

private:
    struct Contour {
        std::vector<Point> points;
        bool closed = false;
    };
    std::vector<Contour> m_contours;
};

}
