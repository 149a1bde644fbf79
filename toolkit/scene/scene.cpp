#include "toolkit/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

Background Background::linear_gradient(float angle_degrees, std::initializer_list<GradientStop> stops)
{
    Background b;
    b.kind = Kind::LinearGradient;
    b.angle = angle_degrees;
    for (auto const& s : stops) {
        if (b.stop_count == b.stops.size())
            break;
        b.stops[b.stop_count++] = s;
    }
    if (b.stop_count > 0)
        b.color = b.stops[0].color;
    return b;
}

bool Background::is_transparent() const
{
    if (kind == Kind::Solid)
        return color.is_transparent();
    for (uint8_t i = 0; i < stop_count; ++i)
        if (!stops[i].color.is_transparent())
            return false;
    return true;
}

Background Background::faded(float opacity) const
{
    Background b = *this;
    b.color = b.color.fade(opacity);
    for (auto& s : b.stops)
        s.color = s.color.fade(opacity);
    return b;
}

SpriteTransform SpriteTransform::rotation(float radians)
{
    float c = std::cos(radians), s = std::sin(radians);
    return { c, -s, s, c };
}

Scene::Scene()
    : m_grid(size_t(grid_columns * grid_rows))
{
    clear();
}

void Scene::clear()
{
    for (int cell : m_touched_cells)
        m_grid[size_t(cell)].clear();
    m_touched_cells.clear();
    m_quads.clear();
    m_shadows.clear();
    m_paths.clear();
    m_path_vertices.clear();
    m_mono.clear();
    m_poly.clear();
    m_texts.clear();
}

DrawOrder Scene::next_order_for(Bounds const& b)
{
    auto cell = [](float v, int limit) { return std::clamp(int(std::floor(v / cell_size)), 0, limit - 1); };
    int c0 = cell(b.left(), grid_columns), c1 = cell(b.right() - 0.001f, grid_columns);
    int r0 = cell(b.top(), grid_rows), r1 = cell(b.bottom() - 0.001f, grid_rows);
    DrawOrder top = 0;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            for (auto const& placed : m_grid[size_t(r * grid_columns + c)])
                if (placed.order > top && placed.bounds.intersects(b))
                    top = placed.order;
        }
    }
    DrawOrder order = top + 1;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            int index = r * grid_columns + c;
            auto& entries = m_grid[size_t(index)];
            if (entries.empty())
                m_touched_cells.push_back(index);
            if (entries.size() >= cell_capacity) {
                // Keep the cell cheap to scan: one entry over the whole cell
                // (and beyond, for the edge cells that collect everything
                // outside the grid) with the highest order seen.
                DrawOrder highest = order;
                for (auto const& e : entries)
                    highest = std::max(highest, e.order);
                entries.clear();
                entries.push_back({ { { -1e9f, -1e9f }, { 2e9f, 2e9f } }, highest });
                continue;
            }
            entries.push_back({ b, order });
        }
    }
    return order;
}

static bool visible(Bounds const& b, ContentMask const& m) { return !b.empty() && b.intersects(m.bounds); }

void Scene::insert(Quad q)
{
    if (!visible(q.bounds, q.mask))
        return;
    q.order = next_order_for(q.bounds.intersect(q.mask.bounds));
    m_quads.push_back(q);
}

void Scene::insert(Shadow s)
{
    Bounds spread = s.bounds.dilate(s.blur_radius * 2);
    if (!visible(spread, s.mask))
        return;
    s.order = next_order_for(spread.intersect(s.mask.bounds));
    m_shadows.push_back(s);
}

void Scene::insert(MonochromeSprite s)
{
    if (!visible(s.bounds, s.mask))
        return;
    s.order = next_order_for(s.bounds.intersect(s.mask.bounds));
    m_mono.push_back(s);
}

void Scene::insert(PolychromeSprite s)
{
    if (!visible(s.bounds, s.mask))
        return;
    s.order = next_order_for(s.bounds.intersect(s.mask.bounds));
    m_poly.push_back(s);
}

void Scene::insert_path(PathPrimitive p)
{
    if (!visible(p.bounds, p.mask) || p.vertex_count == 0) {
        m_path_vertices.resize(p.first_vertex);
        return;
    }
    p.order = next_order_for(p.bounds.intersect(p.mask.bounds));
    m_paths.push_back(p);
}

size_t Scene::primitive_count() const
{
    return m_quads.size() + m_shadows.size() + m_paths.size() + m_mono.size() + m_poly.size();
}

void Scene::finish()
{
    auto by_order = [](auto const& a, auto const& b) { return a.order < b.order; };
    std::stable_sort(m_quads.begin(), m_quads.end(), by_order);
    std::stable_sort(m_shadows.begin(), m_shadows.end(), by_order);
    std::stable_sort(m_paths.begin(), m_paths.end(), by_order);
    std::stable_sort(m_mono.begin(), m_mono.end(), by_order);
    std::stable_sort(m_poly.begin(), m_poly.end(), by_order);
}

}
