#pragma once

#include "toolkit/geometry/geometry.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace toolkit {

enum class MouseButton : uint8_t { Left, Right, Middle, Back, Forward };

struct Modifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool platform = false;
    bool function = false;
    friend bool operator==(Modifiers, Modifiers) = default;
};

struct MouseDownEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
};

struct MouseUpEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
};

struct MouseMoveEvent {
    Point position;
    /// The button held during the move, if any.
    std::optional<MouseButton> pressed_button;
    Modifiers modifiers;
};

/// A wheel or touchpad scroll; `delta` in pixels (lines are converted).
struct ScrollWheelEvent {
    Point position;
    Point delta;
    bool precise = false;
    Modifiers modifiers;
};

struct MouseExitEvent {
    Point position;
};

using InputEvent = std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, ScrollWheelEvent, MouseExitEvent>;

/// Capture runs from the root to the target, bubble back out.
enum class DispatchPhase : uint8_t { Capture, Bubble };

}
