#include "toolkit/element/animation.h"

#include "toolkit/window/window.h"

#include <algorithm>

namespace toolkit {

namespace {
struct AnimationState {
    Instant start {};
    bool started = false;
};
}

float animation_progress(Window& window, GlobalElementId id, Animation const& animation, bool reduced_motion)
{
    if (reduced_motion)
        return animation.easing(1.f);
    auto& state = window.element_state<AnimationState>(id);
    Instant now = window.now();
    if (!state.started) {
        state.start = now;
        state.started = true;
    }
    float total = float(std::max<int64_t>(1, animation.duration.count()));
    float t = float((now - state.start).count()) / total;
    if (animation.repeat) {
        t = t - float(int64_t(t));
        window.request_animation_frame();
    } else if (t < 1) {
        window.request_animation_frame();
    }
    return animation.easing(std::clamp(t, 0.f, 1.f));
}

}
