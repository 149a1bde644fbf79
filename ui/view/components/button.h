#pragma once

// The one push button of the interface: a plain value filled by a builder
// and turned into elements by `render` with the theme and the UI scale.
// Eight variants map to seven colours each (`button_palette`); sizes are
// fixed pixels times the scale, radii and 1 px borders come from the theme
// unscaled. The button attaches no listener: callers add them to the
// element `render` returns, which carries the button's id (so hover,
// pressed and focus state survive frames).

#include "widget-kit/theme/app_theme.h"

#include "foundation/util/shared_string.h"

#include "toolkit/element/div.h"
#include "toolkit/input/focus.h"

#include <memory>
#include <optional>

namespace ui {

enum class ButtonVariant : uint8_t { AccentOutline, Outline, Filled, Ghost, Subtle, Danger, Success, Primary };
enum class ButtonCorners : uint8_t { All, Left, Right };

struct ButtonPalette {
    toolkit::Rgba background, hover_background, pressed_background, border, hover_border, pressed_border, text;
    friend bool operator==(ButtonPalette const&, ButtonPalette const&) = default;
};

ButtonPalette button_palette(widget_kit::AppTheme const& theme, ButtonVariant variant);
/// Labels so short and symbolic ("×", "+", "->", or none) that the button takes the narrow padding.
bool looks_like_icon_button(std::string_view label);

class Button {
public:
    static Button new_(foundation::SharedString id, foundation::SharedString label);

    Button icon(toolkit::AnyElement icon) && { m_icon = std::make_shared<toolkit::AnyElement>(std::move(icon)); return std::move(*this); }
    Button end_slot(toolkit::AnyElement slot) && { m_end_slot = std::make_shared<toolkit::AnyElement>(std::move(slot)); return std::move(*this); }
    Button end_slot_separator(bool on = true) && { m_end_slot_separator = on; return std::move(*this); }
    Button variant(ButtonVariant v) && { m_variant = v; return std::move(*this); }
    Button text_size(float px) && { m_text_size = px; return std::move(*this); }
    Button font_weight(uint16_t weight) && { m_font_weight = weight; return std::move(*this); }
    Button height(float px) && { m_height = px; return std::move(*this); }
    Button full_width(bool on = true) && { m_full_width = on; return std::move(*this); }
    Button corners(ButtonCorners c) && { m_corners = c; return std::move(*this); }
    Button focus_handle(toolkit::FocusHandle handle) && { m_focus_handle = std::move(handle); return std::move(*this); }
    Button skip_tab_stop(bool on = true) && { m_skip_tab_stop = on; return std::move(*this); }
    Button selected(bool on = true) && { m_selected = on; return std::move(*this); }
    Button disabled(bool on = true) && { m_disabled = on; return std::move(*this); }
    Button borderless(bool on = true) && { m_borderless = on; return std::move(*this); }
    Button static_border(bool on = true) && { m_static_border = on; return std::move(*this); }
    Button selected_background(toolkit::Rgba c) && { m_selected_background = c; return std::move(*this); }
    Button background(toolkit::Rgba c) && { m_background = c; return std::move(*this); }
    Button hover_background(toolkit::Rgba c) && { m_hover_background = c; return std::move(*this); }
    Button text_color(toolkit::Rgba c) && { m_text_color = c; return std::move(*this); }

    /// The button at the UI scale factor `scale`.
    toolkit::Div render(widget_kit::AppTheme const& theme, float scale) &&;
    /// The button at a UI scale percentage, clamped to 80..200.
    toolkit::Div render_percent(widget_kit::AppTheme const& theme, uint32_t percent) &&;

private:
    foundation::SharedString m_id, m_label;
    // Shared so a Button stays copyable while elements are move-only.
    std::shared_ptr<toolkit::AnyElement> m_icon, m_end_slot;
    bool m_end_slot_separator = false;
    ButtonVariant m_variant = ButtonVariant::Ghost;
    std::optional<float> m_text_size, m_height;
    std::optional<uint16_t> m_font_weight;
    bool m_full_width = false;
    ButtonCorners m_corners = ButtonCorners::All;
    std::optional<toolkit::FocusHandle> m_focus_handle;
    bool m_skip_tab_stop = false, m_selected = false, m_disabled = false, m_borderless = false, m_static_border = false;
    std::optional<toolkit::Rgba> m_selected_background, m_background, m_hover_background, m_text_color;
};

}
