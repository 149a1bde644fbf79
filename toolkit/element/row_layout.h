#pragma once

#include "toolkit/element/element.h"

#include <optional>

namespace toolkit {

/// Lays `row` out alone in a column box `width` wide (and `height` tall when
/// given), so the row stretches to the width; returns the row's layout node.
LayoutId lay_out_row(AnyElement& row, float width, std::optional<float> height, Window& window, App& app);

}
