#pragma once

#include "toolkit/app/app.h"
#include "toolkit/element/element.h"
#include "toolkit/window/window.h"

namespace toolkit {

/// Embeds a child view: renders it during layout and marks it as shown in
/// this window, so its notify redraws the window.
template<typename V>
class ViewElement final : public Element {
public:
    explicit ViewElement(Entity<V> view)
        : m_view(std::move(view))
    {
    }
    LayoutId request_layout(Window& window, App& app) override
    {
        window.note_rendered_view(m_view.id());
        m_child = app.update(m_view, [&](V& v, Context<V>& cx) { return into_any(v.render(window, cx)); });
        return m_child.request_layout(window, app);
    }
    void prepaint(Bounds bounds, Window& window, App& app) override { m_child.prepaint_with_bounds(bounds, window, app); }
    void paint(Bounds, Window& window, App& app) override { m_child.paint(window, app); }

private:
    Entity<V> m_view;
    AnyElement m_child;
};

template<typename V>
ViewElement<V> view(Entity<V> v)
{
    return ViewElement<V>(std::move(v));
}

}
