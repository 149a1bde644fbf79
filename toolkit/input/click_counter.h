#pragma once

// Double and triple clicks: successive presses of one button close in time
// and place count up. The limits are the desktop's usual ones, the same the
// SDL platform applies to real mice, so a headless window counts alike.

#include "toolkit/app/clock.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/window/input_event.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace toolkit {

class ClickCounter {
public:
    /// A press this soon after the previous one of the same button continues the series.
    static constexpr Duration double_click_time = std::chrono::milliseconds(500);
    /// ... when it lands at most this far from it on each axis.
    static constexpr float double_click_radius = 32;

    /// Counts a press of `button` at `position`; 1 for a single click, 2
    /// for a double click, and so on.
    int press(MouseButton button, Point position, Instant now)
    {
        Series& s = m_series[size_t(button)];
        bool continues = s.count > 0 && now - s.last < double_click_time
            && std::abs(position.x - s.at.x) <= double_click_radius && std::abs(position.y - s.at.y) <= double_click_radius;
        s.count = continues ? s.count + 1 : 1;
        s.last = now;
        s.at = position;
        return s.count;
    }
    /// The count of the last press of `button` (its release carries it).
    int count(MouseButton button) const { return std::max(1, m_series[size_t(button)].count); }

private:
    struct Series {
        int count = 0;
        Instant last {};
        Point at;
    };
    std::array<Series, 5> m_series {};
};

}
