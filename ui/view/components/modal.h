#pragma once

// The panel of modal dialogs and popovers, and the dimming layer behind a
// modal. Both are plain elements; callers add children, spacing and
// pointer listeners.

#include "widget-kit/theme/app_theme.h"

#include "toolkit/element/div.h"

#include <vector>

namespace ui {

/// Raised background, 1 px border, popover radius, the given shadows, content clipped.
toolkit::Div surface(widget_kit::AppTheme const& theme, std::vector<toolkit::BoxShadow> shadows);
/// A full-size layer ("modal_scrim") that keeps the pointer from what lies below.
toolkit::Div modal_scrim(widget_kit::AppTheme const& theme);

}
