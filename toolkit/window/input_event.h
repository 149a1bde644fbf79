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

/// How far a wheel or touchpad moved: touchpads count pixels, mouse
/// wheels count lines. Positive y scrolls toward the top, positive x toward
/// the left (the content follows the fingers).
struct ScrollDelta {
    enum class Unit : uint8_t { Pixels, Lines };
    Point amount;
    Unit unit = Unit::Pixels;

    static ScrollDelta pixels(Point p) { return { p, Unit::Pixels }; }
    static ScrollDelta lines(Point l) { return { l, Unit::Lines }; }
    bool is_lines() const { return unit == Unit::Lines; }
    /// The movement in pixels, a line being `line_height` pixels.
    Point pixel_delta(float line_height) const
    {
        return is_lines() ? Point { amount.x * line_height, amount.y * line_height } : amount;
    }
    friend bool operator==(ScrollDelta, ScrollDelta) = default;
};

/// A wheel or touchpad scroll at the pointer.
struct ScrollWheelEvent {
    Point position;
    ScrollDelta delta;
    Modifiers modifiers;
};

struct MouseExitEvent {
    Point position;
};

using InputEvent = std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, ScrollWheelEvent, MouseExitEvent>;

/// Capture runs from the root to the target, bubble back out.
enum class DispatchPhase : uint8_t { Capture, Bubble };

}
