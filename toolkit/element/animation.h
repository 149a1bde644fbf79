#pragma once

// Keyed animations: an element rebuilt each frame from a progress value.
// The start time is kept in element state under the animation's id, so the
// animation continues across frames and restarts when the id changes. While
// it runs the window asks for another frame; with reduced motion it jumps to
// its end.

#include "toolkit/app/clock.h"
#include "toolkit/element/element.h"

#include <chrono>
#include <functional>

namespace toolkit {

using Easing = float (*)(float);

namespace easing {
inline float linear(float t) { return t; }
inline float quadratic(float t) { return t * t; }
inline float ease_in_out(float t) { return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2; }
inline float ease_out_quint(float t)
{
    float u = 1 - t;
    return 1 - u * u * u * u * u;
}
}

struct Animation {
    Duration duration = std::chrono::milliseconds(200);
    bool repeat = false;
    Easing easing = easing::linear;

    Animation&& repeating() && { repeat = true; return std::move(*this); }
    Animation&& with_easing(Easing e) && { easing = e; return std::move(*this); }
};

/// The progress of the animation under `id` at this point of the frame:
/// 0..1 after easing; asks the window for another frame while unfinished.
float animation_progress(Window& window, GlobalElementId id, Animation const& animation, bool reduced_motion);

template<typename E>
class AnimationElement final : public Element {
public:
    AnimationElement(E element, ElementId id, Animation animation, std::function<E(E, float)> animator)
        : m_element(std::move(element))
        , m_id(std::move(id))
        , m_animation(animation)
        , m_animator(std::move(animator))
    {
    }

    ElementId const* id() const override { return &m_id; }
    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override
    {
        m_child.prepaint_with_bounds(bounds, window, app);
    }
    void paint(Bounds, Window& window, App& app) override { m_child.paint(window, app); }

private:
    std::optional<E> m_element;
    ElementId m_id;
    Animation m_animation;
    std::function<E(E, float)> m_animator;
    AnyElement m_child;
};

/// Animates `element` under `id`: each frame `animator(element, progress)`
/// builds what is drawn.
template<typename E>
AnimationElement<E> with_animation(E element, ElementId id, Animation animation, std::function<E(E, float)> animator)
{
    return AnimationElement<E>(std::move(element), std::move(id), animation, std::move(animator));
}

}

#include "toolkit/window/window.h"

namespace toolkit {

template<typename E>
LayoutId AnimationElement<E>::request_layout(Window& window, App& app)
{
    float progress = animation_progress(window, window.current_global_id(), m_animation, app.reduced_motion());
    m_child = into_any(m_animator(std::move(*m_element), progress));
    m_element.reset();
    // The child lays out in our place; our node is the child's node.
    return m_child.request_layout(window, app);
}

}
