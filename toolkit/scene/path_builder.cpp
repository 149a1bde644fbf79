#include "toolkit/scene/path_builder.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

Point normalize(Point p)
{
    float len = std::hypot(p.x, p.y);
    return len > 0 ? Point { p.x / len, p.y / len } : Point {};
}

Point perpendicular(Point d) { return { -d.y, d.x }; }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

void quad(std::vector<PathVertex>& out, PathVertex a, PathVertex b, PathVertex c, PathVertex d)
{
    // a-b on one side, d-c on the other: triangles a,b,c and a,c,d.
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(a);
    out.push_back(c);
    out.push_back(d);
}

}

PathBuilder& PathBuilder::move_to(Point p)
{
    m_contours.push_back({ { p }, false });
    return *this;
}

PathBuilder& PathBuilder::line_to(Point p)
{
    if (m_contours.empty())
        return move_to(p);
    auto& pts = m_contours.back().points;
    if (pts.empty() || pts.back() != p)
        pts.push_back(p);
    return *this;
}

PathBuilder& PathBuilder::cubic_to(Point c1, Point c2, Point to)
{
    if (m_contours.empty())
        move_to(c1);
    Point from = m_contours.back().points.back();
    float approx = std::hypot(c1.x - from.x, c1.y - from.y) + std::hypot(c2.x - c1.x, c2.y - c1.y)
        + std::hypot(to.x - c2.x, to.y - c2.y);
    int steps = std::clamp(int(approx / 3.f), 4, 64);
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps), u = 1 - t;
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        line_to({ a * from.x + b * c1.x + c * c2.x + d * to.x, a * from.y + b * c1.y + c * c2.y + d * to.y });
    }
    return *this;
}

PathBuilder& PathBuilder::close()
{
    if (!m_contours.empty())
        m_contours.back().closed = true;
    return *this;
}

Bounds PathBuilder::bounds(float margin) const
{
    float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (auto const& c : m_contours)
        for (auto p : c.points) {
            l = std::min(l, p.x);
            t = std::min(t, p.y);
            r = std::max(r, p.x);
            b = std::max(b, p.y);
        }
    if (l > r)
        return {};
    return Bounds::from_corners({ l - margin, t - margin }, { r + margin, b + margin });
}

void PathBuilder::tessellate_stroke(float width, float feather, std::vector<PathVertex>& out) const
{
    // Thin lines keep their weight by fading instead of shrinking below a pixel.
    float coverage = std::min(1.f, width / std::max(feather, 0.0001f));
    float hw = std::max(width, feather) / 2;
    for (auto const& c : m_contours) {
        auto pts = c.points;
        if (c.closed && pts.size() > 2)
            pts.push_back(pts.front());
        size_t n = pts.size();
        if (n < 2)
            continue;
        // Offset direction and length at each point (mitred joins, limited).
        std::vector<Point> normal(n);
        std::vector<float> scale(n, 1.f);
        for (size_t i = 0; i < n; ++i) {
            Point d_in = i > 0 ? normalize(pts[i] - pts[i - 1]) : Point {};
            Point d_out = i + 1 < n ? normalize(pts[i + 1] - pts[i]) : Point {};
            if (c.closed && pts.size() > 2 && (i == 0 || i + 1 == n)) {
                d_in = normalize(pts[n - 1] - pts[n - 2]);
                d_out = normalize(pts[1] - pts[0]);
            }
            if (i == 0 && !c.closed)
                d_in = d_out;
            if (i + 1 == n && !c.closed)
                d_out = d_in;
            Point n1 = perpendicular(d_in), n2 = perpendicular(d_out);
            Point m = normalize(n1 + n2);
            if (m.x == 0 && m.y == 0)
                m = n1;
            float cosine = dot(m, n1);
            normal[i] = m;
            scale[i] = std::min(1.f / std::max(cosine, 0.25f), 4.f);
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            auto at = [&](size_t k, float dist, float cov) {
                return PathVertex { pts[k] + normal[k] * (dist * scale[k]), cov };
            };
            float inner = std::max(hw - feather / 2, 0.f);
            float outer = hw + feather / 2;
            // Core.
            quad(out, at(i, inner, coverage), at(i + 1, inner, coverage), at(i + 1, -inner, coverage), at(i, -inner, coverage));
            // Fringes.
            quad(out, at(i, outer, 0), at(i + 1, outer, 0), at(i + 1, inner, coverage), at(i, inner, coverage));
            quad(out, at(i, -inner, coverage), at(i + 1, -inner, coverage), at(i + 1, -outer, 0), at(i, -outer, 0));
        }
    }
}

void PathBuilder::tessellate_fill(float feather, std::vector<PathVertex>& out) const
{
    for (auto const& c : m_contours) {
        auto const& pts = c.points;
        size_t n = pts.size();
        if (n < 3)
            continue;
        // Orientation decides which side of each edge is outside.
        float area = 0;
        for (size_t i = 0; i < n; ++i)
            area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
        float outward = area > 0 ? -1.f : 1.f;
        std::vector<Point> normal(n);
        for (size_t i = 0; i < n; ++i) {
            Point prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
            Point n1 = perpendicular(normalize(pts[i] - prev)) * outward;
            Point n2 = perpendicular(normalize(next - pts[i])) * outward;
            Point m = normalize(n1 + n2);
            float cosine = std::max(dot(m, n1), 0.25f);
            normal[i] = m * (1.f / cosine);
        }
        auto inset = [&](size_t i) { return PathVertex { pts[i] - normal[i] * (feather / 2), 1 }; };
        auto outset = [&](size_t i) { return PathVertex { pts[i] + normal[i] * (feather / 2), 0 }; };
        for (size_t i = 1; i + 1 < n; ++i) {
            out.push_back(inset(0));
            out.push_back(inset(i));
            out.push_back(inset(i + 1));
        }
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            quad(out, inset(i), inset(j), outset(j), outset(i));
        }
    }
}

}
