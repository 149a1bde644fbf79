#pragma once

// The one interface scale of every window: a percentage from 80 to 200, with
// the presets the menu's increase and decrease actions step through.

#include "toolkit/app/app.h"

#include <cstdint>

namespace ui::app {

/// The smallest preset above `current` (200 at most).
uint32_t next_ui_scale_preset_up(uint32_t current);
/// The largest preset below `current` (80 at least).
uint32_t next_ui_scale_preset_down(uint32_t current);

/// Stores the percentage (clamped to 80..200) and brings every window in line,
/// unless that percentage was already set.
void set_app_ui_scale_percent(toolkit::App& app, uint32_t percent);

}
