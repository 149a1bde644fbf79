#include "widget-kit/fonts/bundled_fonts.h"

#include "toolkit/text/bundled_fonts.h"

namespace widget_kit::bundled_fonts {

foundation::Result<void> register_fonts(toolkit::TextEngine& engine) { return toolkit::add_bundled_fonts(engine); }

bool should_skip_font_option_alias(std::string_view name)
{
    for (std::string_view alias : { "Lilex Italic", "Lilex SemiBold", "Fira Code SemiBold", "IBM Plex Sans SmBld",
             "Lilex SemiBold Italic", "IBM Plex Sans SemiBold" })
        if (name == alias)
            return true;
    return false;
}

}
