#pragma once

// The overlay scrollbar every view draws over its scrollable content, and
// the interface it drives any scrollable source through. The scrollbar asks
// its driver how far the content can scroll and where it is, and tells it
// where to go while the thumb is dragged; it keeps its hover and drag state
// in element state under its id, so a view gives it the same id each frame.

#include "widget-kit/theme/app_theme.h"

#include "toolkit/element/element.h"
#include "toolkit/element/element_id.h"
#include "toolkit/element/list.h"
#include "toolkit/element/scroll_handle.h"
#include "toolkit/element/uniform_list.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace widget_kit {

enum class ScrollAxis : uint8_t { Vertical, Horizontal };

/// A scrollable source as the scrollbar sees it.
class ScrollbarDriver {
public:
    virtual ~ScrollbarDriver() = default;
    /// The largest scroll distance on the axis; 0 or less: nothing to scroll.
    virtual float max_offset(ScrollAxis axis) const = 0;
    /// The position in the source's own sign convention; its absolute value
    /// is the distance scrolled from the start.
    virtual float raw_offset(ScrollAxis axis) const = 0;
    /// Sets the position on one axis (same convention), leaving the other.
    virtual void set_axis_offset(ScrollAxis axis, float offset) = 0;
    virtual void drag_started() { }
    virtual void drag_ended() { }
};

/// The plain scroll handle of an overflow-scroll box.
class ScrollHandleDriver final : public ScrollbarDriver {
public:
    explicit ScrollHandleDriver(toolkit::ScrollHandle handle)
        : m_handle(std::move(handle))
    {
    }
    float max_offset(ScrollAxis axis) const override;
    float raw_offset(ScrollAxis axis) const override;
    void set_axis_offset(ScrollAxis axis, float offset) override;

private:
    toolkit::ScrollHandle m_handle;
};

/// The scroll handle of a uniform list (vertical only).
class UniformListDriver final : public ScrollbarDriver {
public:
    explicit UniformListDriver(toolkit::UniformListScrollHandle handle)
        : m_handle(std::move(handle))
    {
    }
    float max_offset(ScrollAxis axis) const override;
    float raw_offset(ScrollAxis axis) const override;
    void set_axis_offset(ScrollAxis axis, float offset) override;

private:
    toolkit::UniformListScrollHandle m_handle;
};

/// A variable-height list: tells the list while a thumb drag lasts, so rows
/// measured meanwhile do not move the thumb under the pointer.
class ListStateDriver final : public ScrollbarDriver {
public:
    explicit ListStateDriver(toolkit::ListState state)
        : m_state(std::move(state))
    {
    }
    float max_offset(ScrollAxis axis) const override { return axis == ScrollAxis::Vertical ? m_state.scrollbar_max_offset() : 0; }
    float raw_offset(ScrollAxis axis) const override { return axis == ScrollAxis::Vertical ? m_state.scrollbar_offset() : 0; }
    void set_axis_offset(ScrollAxis axis, float offset) override
    {
        if (axis == ScrollAxis::Vertical)
            m_state.set_scrollbar_offset(offset);
    }
    void drag_started() override { m_state.scrollbar_drag_started(); }
    void drag_ended() override { m_state.scrollbar_drag_ended(); }

private:
    toolkit::ListState m_state;
};

/// A marked stretch of the track, as fractions 0..1; kind 0 added, 1 removed, else both.
struct ScrollbarMarker {
    float start = 0;
    float end = 0;
    uint8_t kind = 0;
};

struct Scrollbar {
    /// Width of a vertical (height of a horizontal) scrollbar, and the gutter beside a list.
    static constexpr float thickness = 16;

    toolkit::ElementId id;
    std::shared_ptr<ScrollbarDriver> driver;
    std::vector<ScrollbarMarker> markers;
    ScrollAxis axis = ScrollAxis::Vertical;
    bool always_visible = true;

    static Scrollbar on_axis(char const* id, toolkit::ScrollHandle handle, ScrollAxis axis);
    static Scrollbar on_axis(char const* id, toolkit::UniformListScrollHandle handle, ScrollAxis axis);
    /// The element to add as a child of the scrolled area (positioned against it).
    toolkit::AnyElement render(AppTheme const& theme) &&;
    /// The width to reserve beside a uniform list for its vertical scrollbar.
    static float visible_gutter(toolkit::UniformListScrollHandle handle);
};

/// The thumb's place on a track (pure geometry, for the paint and for tests).
struct ScrollbarGeometry {
    toolkit::Bounds track;
    toolkit::Bounds thumb;
    float offset = 0;
};
std::optional<ScrollbarGeometry> scrollbar_geometry(toolkit::Bounds bounds, ScrollAxis axis, float max_offset, float raw_offset);

}
