#pragma once

// Icons: single-colour SVG files of the embedded assets, tinted with one
// colour at a pixel size (callers multiply by the UI scale).

#include "toolkit/app/app.h"
#include "toolkit/element/element.h"
#include "toolkit/image/image_element.h"

#include <string>

namespace ui::icons {

/// The terminal glyph of a repository whose terminal is running something,
/// with three pulsing output bars; `still` freezes it at its start.
toolkit::AnyElement busy_shell_icon(toolkit::Rgba color, bool still, float size, toolkit::App& app);

/// The icon at `path` (e.g. "icons/check.svg"), `size` px square, in `color`; never shrunk by a flex layout.
toolkit::Svg svg_icon(std::string path, toolkit::Rgba color, float size);

}
