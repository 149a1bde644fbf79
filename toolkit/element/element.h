#pragma once

// The element protocol. A view's render builds a tree of elements for one
// frame; the window then runs three phases over it:
//   1. request_layout: each element adds its layout node (children first);
//   2. prepaint: bounds are known; elements insert hitboxes, compute what
//      paint needs, and prepaint their children in order;
//   3. paint: elements draw into the scene and register event listeners.
// `AnyElement` owns an element (in the frame arena while a frame is drawn),
// remembers its layout node and pushes its id around each phase.

#include "toolkit/element/element_id.h"
#include "toolkit/element/frame_arena.h"
#include "toolkit/forward.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/layout/flex_layout.h"

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace toolkit {

class Element {
public:
    virtual ~Element() = default;
    /// The element's own id, if it has one.
    virtual ElementId const* id() const { return nullptr; }
    virtual LayoutId request_layout(Window& window, App& app) = 0;
    virtual void prepaint(Bounds bounds, Window& window, App& app) = 0;
    virtual void paint(Bounds bounds, Window& window, App& app) = 0;
};

/// An owned, type-erased element.
class AnyElement {
public:
    AnyElement() = default;
    template<typename E>
        requires std::derived_from<std::remove_cvref_t<E>, Element> && (!std::is_lvalue_reference_v<E>)
    AnyElement(E&& element)
    {
        using T = std::remove_cvref_t<E>;
        if (auto* arena = FrameArena::current()) {
            m_element = new (arena->allocate(sizeof(T), alignof(T))) T(std::move(element));
            m_on_heap = false;
        } else {
            m_element = new T(std::move(element));
            m_on_heap = true;
        }
    }
    AnyElement(AnyElement&& o) noexcept
        : m_element(std::exchange(o.m_element, nullptr))
        , m_on_heap(o.m_on_heap)
        , m_layout(o.m_layout)
        , m_bounds(o.m_bounds)
    {
    }
    AnyElement& operator=(AnyElement&& o) noexcept
    {
        if (this != &o) {
            destroy();
            m_element = std::exchange(o.m_element, nullptr);
            m_on_heap = o.m_on_heap;
            m_layout = o.m_layout;
            m_bounds = o.m_bounds;
        }
        return *this;
    }
    AnyElement(AnyElement const&) = delete;
    AnyElement& operator=(AnyElement const&) = delete;
    ~AnyElement() { destroy(); }

    explicit operator bool() const { return m_element != nullptr; }
    Element* get() const { return m_element; }

    LayoutId request_layout(Window& window, App& app);
    /// Prepaints with the element's layout box placed relative to `parent_origin`.
    void prepaint_at(Point parent_origin, Window& window, App& app);
    /// Prepaints at exact bounds (overlays laid out on their own).
    void prepaint_with_bounds(Bounds bounds, Window& window, App& app);
    void paint(Window& window, App& app);
    LayoutId layout_id() const { return m_layout; }
    /// Window coordinates, known after prepaint.
    Bounds bounds() const { return m_bounds; }

private:
    void destroy()
    {
        if (!m_element)
            return;
        if (m_on_heap)
            delete m_element;
        else
            m_element->~Element();
        m_element = nullptr;
    }

    Element* m_element = nullptr;
    bool m_on_heap = false;
    LayoutId m_layout = 0;
    Bounds m_bounds;
};

/// Anything that can become an element: elements themselves and views.
template<typename T>
concept IntoElement = std::derived_from<std::remove_cvref_t<T>, Element> || std::same_as<std::remove_cvref_t<T>, AnyElement>;

template<typename T>
AnyElement into_any(T&& e)
{
    if constexpr (std::same_as<std::remove_cvref_t<T>, AnyElement>)
        return std::move(e);
    else
        return AnyElement(std::move(e));
}

/// An element that takes no space and draws nothing.
class Empty final : public Element {
public:
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds, Window&, App&) override { }
    void paint(Bounds, Window&, App&) override { }
};

inline Empty empty() { return {}; }

}
