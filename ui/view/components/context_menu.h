#pragma once

// The pieces every context menu and picker popover is made of: the menu
// container, text blocks (titles and notes) and entry rows. An entry's icon
// and colour come from its label words and an optional icon hint through two
// fixed tables, so "Delete …" is a red trash can and "Push …" a green arrow
// wherever they occur. Rows register no click handlers: callers add them.

#include "ui/view/tooltip_host.h"

#include "widget-kit/theme/app_theme.h"

#include "foundation/util/shared_string.h"

#include "toolkit/element/div.h"

#include <optional>
#include <variant>

namespace ui {

struct ContextMenuIconSlot {
    struct Icon {
        foundation::SharedString hint;
    };
    struct Hidden { };
    /// The column stays, empty, so labels line up with entries that have icons.
    struct Blank { };
    std::variant<Icon, Hidden, Blank> value = Hidden {};
};

struct MenuTextSpec {
    std::optional<uint32_t> max_lines = std::nullopt;
    foundation::SharedString text = {};
    bool tooltip = false;
    uint8_t truncation = 0;
};

struct MenuTextStyle {
    std::optional<uint16_t> weight;
    uint32_t max_lines = 1;
    toolkit::Rgba color;
    float text_size = 0.875f;
    float line_height = 18;
    float pad_top = 0;
    float pad_bottom = 0;
};

struct ContextMenuEntrySpec {
    MenuTextSpec label;
    toolkit::ElementId id;
    std::optional<foundation::SharedString> shortcut = std::nullopt;
    ContextMenuIconSlot icon = {};
    std::optional<toolkit::WeakEntity<TooltipHost>> tooltip_host = std::nullopt;
    bool key_caps = false;
    bool highlighted = false;
    bool disabled = false;
};

std::optional<char const*> context_menu_icon_path(std::string_view hint, std::string_view label);
toolkit::Rgba context_menu_icon_color(widget_kit::AppTheme const& theme, bool disabled, std::string_view label, std::optional<char const*> icon);

toolkit::Div context_menu(widget_kit::AppTheme const& theme, toolkit::AnyElement content);
toolkit::AnyElement context_menu_text_content(MenuTextSpec const& spec, std::optional<toolkit::WeakEntity<TooltipHost>> const& tooltip_host,
    toolkit::EntityId host, uint32_t lines, toolkit::Rgba color, float text_size, std::optional<uint16_t> weight);
toolkit::Div menu_text_block(MenuTextSpec const& spec, std::optional<toolkit::WeakEntity<TooltipHost>> const& tooltip_host, toolkit::EntityId host,
    MenuTextStyle const& style, float scale);
toolkit::Div context_menu_entry(ContextMenuEntrySpec const& spec, widget_kit::AppTheme const& theme, uint32_t scale_percent, toolkit::EntityId host);

}
