#include "toolkit/element/scroll_handle.h"

#include <algorithm>

namespace toolkit {

ScrollHandle::ScrollHandle()
    : m_state(std::make_shared<State>())
{
}

Size ScrollHandle::max_offset() const
{
    return { m_state->content.width - m_state->bounds.size.width, m_state->content.height - m_state->bounds.size.height };
}

void ScrollHandle::apply_layout(Bounds bounds, Size content, bool scroll_x, bool scroll_y)
{
    State& s = *m_state;
    s.bounds = bounds;
    s.content = content;
    s.measured = true;
    Size max = max_offset();
    float max_x = std::max(0.f, max.width), max_y = std::max(0.f, max.height);
    if (s.pending_bottom && scroll_y)
        s.offset.y = -max_y;
    s.pending_bottom = false;
    s.offset.x = scroll_x ? std::clamp(s.offset.x, -max_x, 0.f) : 0;
    s.offset.y = scroll_y ? std::clamp(s.offset.y, -max_y, 0.f) : 0;
}

bool ScrollHandle::scroll_by(Point delta)
{
    State& s = *m_state;
    Size max = max_offset();
    Point before = s.offset;
    s.offset.x = std::clamp(s.offset.x + delta.x, -std::max(0.f, max.width), 0.f);
    s.offset.y = std::clamp(s.offset.y + delta.y, -std::max(0.f, max.height), 0.f);
    return s.offset != before;
}

}
