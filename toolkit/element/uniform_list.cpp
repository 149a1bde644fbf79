#include "toolkit/element/uniform_list.h"

#include "toolkit/element/div.h"
#include "toolkit/element/row_layout.h"
#include "toolkit/window/window.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

UniformListScrollHandle::UniformListScrollHandle()
    : m_state(std::make_shared<State>())
{
}

float UniformListScrollHandle::max_offset() const { return std::max(0.f, m_state->content.height - m_state->viewport.height); }

void UniformListScrollHandle::set_offset(float offset) { m_state->offset = std::clamp(offset, -max_offset(), 0.f); }

void UniformListScrollHandle::scroll_to_item(size_t index, ScrollStrategy strategy) { m_state->pending = { index, strategy }; }

UniformList::UniformList(ElementId id, size_t count, RenderRange render)
    : m_id(std::move(id))
    , m_count(count)
    , m_render(std::move(render))
{
}

LayoutId UniformList::request_layout(Window& window, App&)
{
    // The rows are laid out in prepaint, once the list's own size is known.
    return window.layout_engine().request_layout(m_style.to_layout(window.rem_size()), {});
}

LayoutId lay_out_row(AnyElement& row, float width, std::optional<float> height, Window& window, App& app)
{
    LayoutEngine& layout = window.layout_engine();
    LayoutId child = row.request_layout(window, app);
    LayoutStyle box;
    box.flex_direction = FlexDirection::Column;
    box.size.width = Length::px(width);
    if (height)
        box.size.height = Length::px(*height);
    LayoutId root = layout.request_layout(box, std::span<LayoutId const>(&child, 1));
    layout.compute_layout(root, { width, height.value_or(1e9f) });
    return child;
}

namespace {

float target_offset(size_t index, ScrollStrategy strategy, float item_height, float viewport, float current)
{
    float top = float(index) * item_height, bottom = top + item_height;
    switch (strategy) {
    case ScrollStrategy::Top: return -top;
    case ScrollStrategy::Center: return -(top + item_height / 2 - viewport / 2);
    case ScrollStrategy::Nearest:
        if (top < -current)
            return -top;
        if (bottom > -current + viewport)
            return -(bottom - viewport);
        return current;
    }
    return current;
}

}

void UniformList::prepaint(Bounds bounds, Window& window, App& app)
{
    auto& state = *m_handle.m_state;
    m_hitbox = window.insert_hitbox(bounds, HitboxBehavior::Normal);
    m_rows.clear();
    state.viewport = bounds.size;
    if (m_count == 0) {
        state.content = { bounds.size.width, 0 };
        state.offset = 0;
        state.visible = {};
        state.pending.reset();
        return;
    }

    // The first row sets the height of all of them.
    {
        auto probe = m_render({ 0, 1 }, window, app);
        float height = 0;
        if (!probe.empty()) {
            LayoutId id = lay_out_row(probe.front(), bounds.size.width, std::nullopt, window, app);
            height = window.layout_engine().layout_bounds(id).size.height;
        }
        state.item_height = std::max(height, 1.f);
    }
    float h = state.item_height;
    state.content = { bounds.size.width, h * float(m_count) };
    float max = std::max(0.f, state.content.height - bounds.size.height);
    if (state.pending) {
        auto [index, strategy] = *state.pending;
        state.pending.reset();
        state.offset = target_offset(std::min(index, m_count - 1), strategy, h, bounds.size.height, state.offset);
    }
    state.offset = std::clamp(state.offset, -max, 0.f);

    size_t first = size_t(std::floor(-state.offset / h));
    size_t last = size_t(std::ceil((-state.offset + bounds.size.height) / h));
    state.visible = { std::min(first, m_count), std::min(last, m_count) };
    if (state.visible.size() == 0)
        return;

    m_rows = m_render(state.visible, window, app);
    ContentMaskScope clip(window, bounds);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        lay_out_row(m_rows[i], bounds.size.width, h, window, app);
        Point origin { bounds.origin.x, bounds.origin.y + state.offset + float(state.visible.start + i) * h };
        m_rows[i].prepaint_at(origin, window, app);
    }
}

void UniformList::paint(Bounds bounds, Window& window, App& app)
{
    paint_box_background(bounds, m_style, window);
    {
        ContentMaskScope clip(window, bounds);
        for (auto& row : m_rows)
            row.paint(window, app);
    }

    HitboxId hitbox = *m_hitbox;
    window.on_mouse_event<ScrollWheelEvent>([hitbox, state = m_handle.m_state](ScrollWheelEvent const& e, DispatchPhase phase, Window& w, App&) {
        if (phase != DispatchPhase::Bubble || !w.is_hovered_for_scroll(hitbox))
            return;
        float max = std::max(0.f, state->content.height - state->viewport.height);
        float before = state->offset;
        state->offset = std::clamp(state->offset + e.delta.pixel_delta(w.line_height()).y, -max, 0.f);
        if (state->offset != before) {
            w.stop_propagation();
            w.mark_dirty();
        }
    });
}

}
