#pragma once

// Plain 2-D value types used by layout, hit-testing and painting. All lengths
// are logical pixels (floats); the renderer multiplies by the scale factor.

#include <algorithm>
#include <cmath>

namespace toolkit {

/// A position in logical pixels.
struct Point {
    float x = 0;
    float y = 0;

    friend Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
    friend Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
    friend Point operator*(Point a, float s) { return { a.x * s, a.y * s }; }
    friend bool operator==(Point, Point) = default;
};

/// A width and height in logical pixels.
struct Size {
    float width = 0;
    float height = 0;

    friend Size operator*(Size a, float s) { return { a.width * s, a.height * s }; }
    friend bool operator==(Size, Size) = default;
};

/// An axis-aligned rectangle: origin (top-left) and size.
struct Bounds {
    Point origin;
    Size size;

    static Bounds from_corners(Point a, Point b)
    {
        return { { a.x, a.y }, { b.x - a.x, b.y - a.y } };
    }
    float left() const { return origin.x; }
    float top() const { return origin.y; }
    float right() const { return origin.x + size.width; }
    float bottom() const { return origin.y + size.height; }
    Point center() const { return { origin.x + size.width / 2, origin.y + size.height / 2 }; }
    Point bottom_right() const { return { right(), bottom() }; }
    bool empty() const { return size.width <= 0 || size.height <= 0; }

    bool contains(Point p) const
    {
        return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom();
    }
    Bounds intersect(Bounds const& o) const
    {
        float l = std::max(left(), o.left());
        float t = std::max(top(), o.top());
        float r = std::min(right(), o.right());
        float b = std::min(bottom(), o.bottom());
        return { { l, t }, { std::max(0.f, r - l), std::max(0.f, b - t) } };
    }
    bool intersects(Bounds const& o) const
    {
        return left() < o.right() && o.left() < right() && top() < o.bottom() && o.top() < bottom();
    }
    Bounds inset(float d) const
    {
        return { { origin.x + d, origin.y + d }, { std::max(0.f, size.width - 2 * d), std::max(0.f, size.height - 2 * d) } };
    }
    Bounds dilate(float d) const { return { { origin.x - d, origin.y - d }, { size.width + 2 * d, size.height + 2 * d } }; }
    Bounds offset(Point d) const { return { origin + d, size }; }
    friend bool operator==(Bounds const&, Bounds const&) = default;
};

/// Four lengths, one per side (padding, margin, border widths, insets).
template<typename T>
struct EdgesOf {
    T top {};
    T right {};
    T bottom {};
    T left {};

    static EdgesOf all(T v) { return { v, v, v, v }; }
    friend bool operator==(EdgesOf const&, EdgesOf const&) = default;
};
using Edges = EdgesOf<float>;

/// Four lengths, one per corner (radii).
template<typename T>
struct CornersOf {
    T top_left {};
    T top_right {};
    T bottom_right {};
    T bottom_left {};

    static CornersOf all(T v) { return { v, v, v, v }; }
    friend bool operator==(CornersOf const&, CornersOf const&) = default;
};
using Corners = CornersOf<float>;

/// Which of a rectangle's corners something is attached to.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

inline Point corner_of(Bounds const& b, Corner c)
{
    switch (c) {
    case Corner::TopLeft: return b.origin;
    case Corner::TopRight: return { b.right(), b.top() };
    case Corner::BottomLeft: return { b.left(), b.bottom() };
    case Corner::BottomRight: return { b.right(), b.bottom() };
    }
    return b.origin;
}

}
