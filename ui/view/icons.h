#pragma once

// Icons: single-colour SVG files of the embedded assets, tinted with one
// colour at a pixel size (callers multiply by the UI scale).

#include "toolkit/image/image_element.h"

#include <string>

namespace ui::icons {

/// The icon at `path` (e.g. "icons/check.svg"), `size` px square, in `color`; never shrunk by a flex layout.
toolkit::Svg svg_icon(std::string path, toolkit::Rgba color, float size);

}
