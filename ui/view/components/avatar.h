#pragma once

// Initials painted centred in their box (badges of repositories and authors).

#include "toolkit/element/canvas.h"

#include <string>

namespace ui::avatar {

/// Fills its parent box and draws `text` as one line in `color` and `font_size` px, centred both ways.
toolkit::Canvas<toolkit::Bounds> centered_initials(std::string text, toolkit::Rgba color, float font_size);

}
