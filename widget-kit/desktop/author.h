#pragma once

// The colour and the short mark shown for a commit author (graph author
// marks, avatars). The hue comes from a fixed hash of the name, so the same
// name has the same colour in every run and on every machine.

#include "toolkit/geometry/color.h"

#include <string>
#include <string_view>

namespace widget_kit::author {

/// A stable colour for `name`; `dark` selects the lightness for dark themes.
toolkit::Rgba author_color(bool dark, std::string_view name);
/// "AL" for "alpha lima": first letters of the first and last word, upper-cased; "?" when none.
std::string author_initials(std::string_view name);

}
