#include "toolkit/window/hit_test.h"

#include <algorithm>

namespace toolkit {

void HitTest::clear()
{
    m_hitboxes.clear();
    m_cursor_requests.clear();
    m_control_areas.clear();
}

HitboxId HitTest::insert(Bounds bounds, HitboxBehavior behavior)
{
    HitboxId id { uint32_t(m_hitboxes.size() + 1) };
    m_hitboxes.push_back({ id, bounds, behavior });
    return id;
}

std::vector<HitboxId> HitTest::hit_test(Point p, bool for_scroll) const
{
    std::vector<HitboxId> hovered;
    for (auto it = m_hitboxes.rbegin(); it != m_hitboxes.rend(); ++it) {
        if (!it->bounds.contains(p))
            continue;
        hovered.push_back(it->id);
        if (it->behavior == HitboxBehavior::BlockMouse)
            break;
        if (it->behavior == HitboxBehavior::BlockMouseExceptScroll && !for_scroll)
            break;
    }
    return hovered;
}

bool HitTest::update_hover(Point position)
{
    auto before = std::move(m_hovered);
    m_hovered = hit_test(position, false);
    m_hovered_for_scroll = hit_test(position, true);
    return before != m_hovered;
}

bool HitTest::is_hovered(HitboxId hitbox) const
{
    return std::ranges::find(m_hovered, hitbox) != m_hovered.end();
}

bool HitTest::is_hovered_for_scroll(HitboxId hitbox) const
{
    return std::ranges::find(m_hovered_for_scroll, hitbox) != m_hovered_for_scroll.end();
}

void HitTest::request_cursor(CursorStyle style, std::optional<HitboxId> hitbox) { m_cursor_requests.push_back({ style, hitbox }); }

CursorStyle HitTest::cursor() const
{
    for (auto it = m_cursor_requests.rbegin(); it != m_cursor_requests.rend(); ++it)
        if (!it->hitbox || is_hovered(*it->hitbox))
            return it->style;
    return CursorStyle::Arrow;
}

void HitTest::set_control_area(WindowControlArea area, HitboxId hitbox) { m_control_areas.push_back({ area, hitbox }); }

WindowControlArea HitTest::control_area_at(Point position) const
{
    auto hovered = hit_test(position, false);
    if (hovered.empty())
        return WindowControlArea::Normal;
    for (auto it = m_control_areas.rbegin(); it != m_control_areas.rend(); ++it)
        if (it->hitbox == hovered.front())
            return it->area;
    return WindowControlArea::Normal;
}

}
