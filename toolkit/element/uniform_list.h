#pragma once

// `uniform_list`: a vertical list whose rows all share the height of its
// first row, so only the rows in view are built, laid out and painted,
// however many there are. A `UniformListScrollHandle` reads and moves the
// offset; scroll-to-item requests wait for the next layout, when the
// viewport is known.

#include "toolkit/element/element.h"
#include "toolkit/element/style.h"
#include "toolkit/window/hitbox.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace toolkit {

/// Where a scrolled-to item ends up.
enum class ScrollStrategy : uint8_t {
    /// Moves as little as needed to show the item whole.
    Nearest,
    /// Puts the item in the middle of the viewport.
    Center,
    Top,
};

/// Half-open range of item indices.
struct ItemRange {
    size_t start = 0;
    size_t end = 0;
    size_t size() const { return end - start; }
    friend bool operator==(ItemRange, ItemRange) = default;
};

/// Scroll position of a uniform list; offsets are ≤ 0, more negative toward the end.
class UniformListScrollHandle {
public:
    UniformListScrollHandle();
    /// The vertical offset (≤ 0).
    float offset() const { return m_state->offset; }
    void set_offset(float offset);
    /// How far the offset may go (a positive distance).
    float max_offset() const;
    Size last_viewport() const { return m_state->viewport; }
    Size last_content() const { return m_state->content; }
    float item_height() const { return m_state->item_height; }
    /// The items drawn in the last frame.
    ItemRange visible_range() const { return m_state->visible; }
    /// Brings item `index` into view at the next layout.
    void scroll_to_item(size_t index, ScrollStrategy strategy = ScrollStrategy::Nearest);

private:
    friend class UniformList;
    struct State {
        float offset = 0;
        Size viewport;
        Size content;
        float item_height = 0;
        ItemRange visible;
        std::optional<std::pair<size_t, ScrollStrategy>> pending;
    };
    // Shared: copies of a handle, and lists given the same one, scroll together.
    std::shared_ptr<State> m_state;
};

class UniformList final : public Element {
public:
    using RenderRange = std::function<std::vector<AnyElement>(ItemRange, Window&, App&)>;
    UniformList(ElementId id, size_t count, RenderRange render);

    ElementId const* id() const override { return &m_id; }
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

    UniformList&& track_scroll(UniformListScrollHandle handle) && { m_handle = std::move(handle); return std::move(*this); }
    UniformList&& w(Dim d) && { m_style.width = d; return std::move(*this); }
    UniformList&& h(Dim d) && { m_style.height = d; return std::move(*this); }
    UniformList&& size_full() && { m_style.width = m_style.height = relative(1); return std::move(*this); }
    UniformList&& flex_1() && { m_style.flex_grow = 1; m_style.flex_shrink = 1; m_style.flex_basis = relative(0); return std::move(*this); }
    UniformList&& bg(Rgba c) && { m_style.background = Background::solid(c); return std::move(*this); }

private:
    ElementId m_id;
    size_t m_count;
    RenderRange m_render;
    Style m_style;
    UniformListScrollHandle m_handle;
    std::vector<AnyElement> m_rows;
    std::optional<HitboxId> m_hitbox;
};

/// A list of `count` rows of one height; `render` builds the rows of a range.
inline UniformList uniform_list(ElementId id, size_t count, UniformList::RenderRange render)
{
    return UniformList(std::move(id), count, std::move(render));
}

}
