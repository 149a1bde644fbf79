#pragma once

// The fifteen fonts compiled into the executable (Fira Code, IBM Plex Sans,
// Lilex), handed to the text system without copying.

#include "foundation/error/error.h"

#include <string_view>

namespace toolkit {
class TextEngine;
}

namespace widget_kit::bundled_fonts {

/// Adds the compiled-in fonts to the text system, in registration order.
foundation::Result<void> register_fonts(toolkit::TextEngine& engine);

/// The style-specific family names of the compiled-in fonts, which never
/// appear in a font catalogue ("Lilex Italic", "IBM Plex Sans SmBld", ...).
bool should_skip_font_option_alias(std::string_view name);

}
