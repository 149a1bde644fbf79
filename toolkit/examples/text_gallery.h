#pragma once

// The gallery's text and images page: sizes, weights, colours, decorations,
// mixed scripts with fallback fonts and colour emoji, a truncated path,
// wrapped and clamped paragraphs, highlighted diff rows, tinted SVG icons and
// raster images fitted, rounded and greyed.

#include "toolkit/toolkit.h"

namespace toolkit::gallery {

/// Registers the page's icons and images with the app.
void install_text_page_assets(App& app);

struct TextPage {
    AnyElement render(Window& window, Context<TextPage>& cx);
};

}
