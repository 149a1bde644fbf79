#pragma once

// `canvas`: a box laid out like a div and painted by code. Its prepaint
// callback runs once with the laid-out bounds and returns state for the paint
// callback. Without a prepaint result nothing is painted, not even the box's
// background or border.

#include "toolkit/element/div.h"
#include "toolkit/window/window.h"

#include <functional>
#include <optional>

namespace toolkit {

template<typename T>
class Canvas final : public Element {
public:
    using PrepaintFn = std::function<T(Bounds, Window&, App&)>;
    using PaintFn = std::function<void(Bounds, T, Window&, App&)>;

    Canvas(PrepaintFn prepaint, PaintFn paint)
        : m_prepaint(std::move(prepaint))
        , m_paint(std::move(paint))
    {
    }
    Canvas(ElementId id, PrepaintFn prepaint, PaintFn paint)
        : m_id(std::move(id))
        , m_prepaint(std::move(prepaint))
        , m_paint(std::move(paint))
    {
    }

    Style& style() { return m_style; }
    Canvas&& w(Dim d) && { m_style.width = d; return std::move(*this); }
    Canvas&& h(Dim d) && { m_style.height = d; return std::move(*this); }
    Canvas&& size_full() && { m_style.width = m_style.height = relative(1); return std::move(*this); }
    Canvas&& w_full() && { m_style.width = relative(1); return std::move(*this); }
    Canvas&& min_w(Dim d) && { m_style.min_width = d; return std::move(*this); }
    Canvas&& flex_1() && { m_style.flex_grow = 1; m_style.flex_basis = relative(0); return std::move(*this); }
    Canvas&& bg(Rgba c) && { m_style.background = Background::solid(c); return std::move(*this); }

    ElementId const* id() const override { return m_id ? &*m_id : nullptr; }

    LayoutId request_layout(Window& window, App&) override
    {
        return window.layout_engine().request_layout(m_style.to_layout(window.rem_size()), {});
    }

    void prepaint(Bounds bounds, Window& window, App& app) override
    {
        if (auto fn = std::exchange(m_prepaint, nullptr))
            m_state.emplace(fn(bounds, window, app));
    }

    void paint(Bounds bounds, Window& window, App& app) override
    {
        if (!m_state || !m_paint)
            return;
        auto fn = std::exchange(m_paint, nullptr);
        paint_box_background(bounds, m_style, window);
        fn(bounds, std::move(*m_state), window, app);
        m_state.reset();
        paint_box_border(bounds, m_style, window);
    }

private:
    std::optional<ElementId> m_id;
    Style m_style;
    PrepaintFn m_prepaint;
    PaintFn m_paint;
    std::optional<T> m_state;
};

/// A canvas whose prepaint result of type T reaches its paint callback.
template<typename T>
Canvas<T> canvas(typename Canvas<T>::PrepaintFn prepaint, typename Canvas<T>::PaintFn paint)
{
    return Canvas<T>(std::move(prepaint), std::move(paint));
}

/// A canvas with only a paint callback.
inline Canvas<Bounds> canvas(std::function<void(Bounds, Window&, App&)> paint)
{
    return Canvas<Bounds>([](Bounds b, Window&, App&) { return b; },
        [paint = std::move(paint)](Bounds b, Bounds, Window& w, App& a) { paint(b, w, a); });
}

}
