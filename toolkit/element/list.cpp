#include "toolkit/element/list.h"

#include "toolkit/element/div.h"
#include "toolkit/element/row_layout.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <numeric>

namespace toolkit {

ListState::ListState(size_t count, ListAlignment alignment)
    : m_state(std::make_shared<State>())
{
    m_state->heights.assign(count, 0);
    m_state->alignment = alignment;
}

void ListState::reset(size_t count)
{
    m_state->heights.assign(count, 0);
    m_state->visible = {};
}

float ListState::estimate() const
{
    float sum = 0;
    size_t known = 0;
    for (float h : m_state->heights)
        if (h > 0) {
            sum += h;
            ++known;
        }
    return known ? sum / float(known) : 24.f;
}

float ListState::content_height() const
{
    float guess = estimate();
    float total = 0;
    for (float h : m_state->heights)
        total += h > 0 ? h : guess;
    return total;
}

float ListState::scrollbar_max_offset() const
{
    if (!m_state->laid_out)
        return 0;
    float content = m_state->drag_content_height.value_or(content_height());
    return std::max(0.f, content - m_state->viewport.height);
}

float ListState::scrollbar_offset() const
{
    if (m_state->follow_tail)
        return -scrollbar_max_offset();
    return -m_state->scroll_top;
}

void ListState::set_scrollbar_offset(float offset)
{
    auto& s = *m_state;
    if (!s.laid_out)
        return;
    float max = scrollbar_max_offset();
    float top = std::clamp(-offset, 0.f, max);
    if (max > 0 && top >= std::max(0.f, max - 1) && s.tail_following_enabled) {
        s.follow_tail = true;
        s.scroll_top = max;
        return;
    }
    s.follow_tail = false;
    s.scroll_top = top;
}

void ListState::scrollbar_drag_started() { m_state->drag_content_height = content_height(); }
void ListState::scrollbar_drag_ended() { m_state->drag_content_height.reset(); }

List::List(ListState state, RenderItem render)
    : m_state(std::move(state))
    , m_render(std::move(render))
{
}

LayoutId List::request_layout(Window& window, App&)
{
    return window.layout_engine().request_layout(m_style.to_layout(window.rem_size()), {});
}

void List::prepaint(Bounds bounds, Window& window, App& app)
{
    auto& s = *m_state.m_state;
    m_hitbox = window.insert_hitbox(bounds, HitboxBehavior::Normal);
    m_rows.clear();
    s.viewport = bounds.size;
    s.laid_out = true;
    size_t count = s.heights.size();
    if (count == 0) {
        s.visible = {};
        s.scroll_top = 0;
        return;
    }
    float viewport = bounds.size.height;
    auto clamp_top = [&] {
        float max = std::max(0.f, m_state.content_height() - viewport);
        if (s.follow_tail)
            s.scroll_top = max;
        s.scroll_top = std::clamp(s.scroll_top, 0.f, max);
    };
    clamp_top();

    // Find the first row at the scroll position, then measure rows until the
    // viewport is full; measuring changes the estimate, so settle once more.
    std::vector<std::pair<size_t, float>> placed;
    if (s.follow_tail) {
        // At the tail the rows are measured upward from the last, so the end
        // sits exactly at the bottom whatever the estimate of rows above.
        std::vector<std::pair<size_t, AnyElement>> rows;
        float filled = 0;
        for (size_t i = count; i > 0 && filled < viewport;) {
            --i;
            AnyElement row = m_render(i, window, app);
            LayoutId id = lay_out_row(row, bounds.size.width, std::nullopt, window, app);
            s.heights[i] = std::max(1.f, window.layout_engine().layout_bounds(id).size.height);
            filled += s.heights[i];
            rows.emplace_back(i, std::move(row));
        }
        float bottom = m_state.content_height();
        s.scroll_top = std::max(0.f, bottom - viewport);
        for (auto& [i, row] : rows) {
            bottom -= s.heights[i];
            placed.emplace_back(i, bottom);
        }
        std::ranges::reverse(placed);
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            m_rows.push_back(std::move(it->second));
    }
    for (int pass = 0; pass < 2 && !s.follow_tail; ++pass) {
        float guess = m_state.estimate();
        size_t first = 0;
        float top = 0;
        while (first + 1 < count) {
            float h = s.heights[first] > 0 ? s.heights[first] : guess;
            if (top + h > s.scroll_top)
                break;
            top += h;
            ++first;
        }
        m_rows.clear();
        placed.clear();
        for (size_t i = first; i < count && top < s.scroll_top + viewport; ++i) {
            AnyElement row = m_render(i, window, app);
            LayoutId id = lay_out_row(row, bounds.size.width, std::nullopt, window, app);
            s.heights[i] = std::max(1.f, window.layout_engine().layout_bounds(id).size.height);
            placed.emplace_back(i, top);
            top += s.heights[i];
            m_rows.push_back(std::move(row));
        }
        float before = s.scroll_top;
        clamp_top();
        if (s.scroll_top == before)
            break;
    }

    float content = m_state.content_height();
    // Short content held to the bottom starts lower.
    float shift = s.alignment == ListAlignment::Bottom && content < viewport ? viewport - content : 0;
    {
        ContentMaskScope clip(window, bounds);
        for (size_t k = 0; k < m_rows.size(); ++k) {
            Point origin { bounds.origin.x, bounds.origin.y + shift + placed[k].second - s.scroll_top };
            m_rows[k].prepaint_at(origin, window, app);
        }
    }
    s.visible = placed.empty() ? std::pair<size_t, size_t> {} : std::pair { placed.front().first, placed.back().first + 1 };
}

void List::paint(Bounds bounds, Window& window, App& app)
{
    {
        ContentMaskScope clip(window, bounds);
        for (auto& row : m_rows)
            row.paint(window, app);
    }
    HitboxId hitbox = *m_hitbox;
    window.on_mouse_event<ScrollWheelEvent>([hitbox, state = m_state.m_state](ScrollWheelEvent const& e, DispatchPhase phase, Window& w, App&) {
        float dy = e.delta.pixel_delta(w.line_height()).y;
        if (phase != DispatchPhase::Bubble || !w.is_hovered_for_scroll(hitbox) || dy == 0)
            return;
        float before = state->scroll_top;
        state->scroll_top = std::max(0.f, state->scroll_top - dy);
        // Scrolling up leaves the tail; set_follow_tail takes it up again.
        if (dy > 0)
            state->follow_tail = false;
        if (state->scroll_top != before) {
            w.stop_propagation();
            w.mark_dirty();
        }
    });
}

}
