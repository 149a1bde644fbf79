#pragma once

// The one interface scale of all windows, a whole percentage held as an
// application global. Components take it as a factor clamped to 0.8..2.0.

#include <cstdint>

namespace toolkit {
class App;
}

namespace widget_kit {

struct AppUiScale {
    uint32_t percent = 100;
    /// False until a scale is set in this process (window start-up then reads the saved one).
    bool initialized = false;
};

/// The scale factor components receive: percent clamped to 80..200, over 100.
using UiScale = float;

namespace ui_scale {

AppUiScale current(toolkit::App& app);
/// Stores `percent` unclamped (callers clamp) and marks the scale chosen.
void set(toolkit::App& app, uint32_t percent);
UiScale factor(AppUiScale scale);

}

}
