#pragma once

// One row of a picker: the leading badge or icon, the label line with the
// query highlighted, the optional second line, trailing icons, the hint of
// the selected row and the remove button. The row keeps no state; the host
// that owns the picker gets its mouse input through the callbacks.

#include "ui/view/components/picker_prompt.h"
#include "ui/view/tooltip_host.h"

#include "widget-kit/theme/app_theme.h"

#include "toolkit/element/div.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

/// What a row tells its host: the row index, the window and the application.
using PickerRowCallback = std::shared_ptr<std::function<void(size_t row, toolkit::Window&, toolkit::App&)>>;
using PickerSecondaryClick = std::shared_ptr<std::function<void(size_t row, size_t arg, toolkit::Point position, toolkit::Window&, toolkit::App&)>>;

struct PickerRow {
    std::optional<PickerRange> match_range;
    widget_kit::AppTheme theme;
    std::optional<foundation::SharedString> hint;
    std::optional<foundation::SharedString> remove_tooltip;
    PickerPromptItem const* item = nullptr;
    PickerRowCallback on_activate;
    PickerRowCallback on_remove;
    float scale = 1;
    size_t secondary_arg = 0;
    size_t index = 0;
    std::optional<char const*> default_icon;
    std::optional<toolkit::WeakEntity<TooltipHost>> tooltip_host;
    PickerSecondaryClick on_secondary_click;
    bool selected = false;
    bool current = false;
    bool selection_bar = false;
    bool activate_on_mouse_down = false;
    /// Freezes busy icons (the application's reduced-motion choice).
    bool still_icons = false;
    /// For the busy icon's clock.
    toolkit::App* app = nullptr;

    /// `host` is the entity of the view that renders the row.
    toolkit::Div render(toolkit::EntityId host) const;
};

struct PickerItemLineSpec {
    char const* id_prefix = "";
    std::vector<PickerPromptItemPart> const* parts = nullptr;
    toolkit::Rgba color;
    toolkit::Rgba muted_color;
    float text_size_rems = 0.875f;
    uint16_t font_weight = 400;
};

/// The piece of a part the query covers, relative to the part's text.
std::optional<PickerRange> part_match(std::optional<PickerRange> match_range, std::optional<PickerRange> search_range);

toolkit::Div picker_item_line(widget_kit::AppTheme const& theme, PickerItemLineSpec const& spec, std::optional<PickerRange> match_range,
    std::optional<toolkit::WeakEntity<TooltipHost>> const& tooltip_host, toolkit::EntityId host);

}
