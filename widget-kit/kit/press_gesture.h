#pragma once

// One flag for the whole application: whether the current mouse press is
// claimed by a gesture one element owns until release (a drag selection, a
// scrollbar drag). Mouse-up handlers of other elements ignore a claimed
// release; `PressGestureReset`, placed in every window, clears the flag at
// the start of each new press.

#include "toolkit/element/element.h"

namespace toolkit {
class App;
}

namespace widget_kit {

/// The application global holding the claimed flag; absent counts as unclaimed.
struct PressGesture {
    bool claimed = false;
};

namespace press_gesture {

/// Sets the flag, notifying observers only when it really changes.
void set_claimed(bool claimed, toolkit::App& app);
/// Whether a mouse-up handler should leave the release alone.
bool is_claimed(toolkit::App& app);

}

/// Takes no room; clears the claim on every press and on every move made
/// without the left button held.
class PressGestureReset final : public toolkit::Element {
public:
    toolkit::LayoutId request_layout(toolkit::Window& window, toolkit::App& app) override;
    void prepaint(toolkit::Bounds, toolkit::Window&, toolkit::App&) override { }
    void paint(toolkit::Bounds bounds, toolkit::Window& window, toolkit::App& app) override;
};

}
