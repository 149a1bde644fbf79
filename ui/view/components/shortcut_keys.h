#pragma once

// A keystroke text such as "Ctrl+Shift+P" drawn as a row of key caps.

#include "widget-kit/theme/app_theme.h"

#include "toolkit/element/div.h"

#include <string_view>

namespace ui {

/// One cap per "+"-separated label (split literally: "Ctrl++" gives "Ctrl" and two empty caps), sized by `scale`.
toolkit::Div shortcut_keys(std::string_view keystroke, widget_kit::AppTheme const& theme, float scale);

}
