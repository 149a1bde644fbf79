#include "ui/view/components/button.h"

#include "widget-kit/kit/char_class.h"

#include "toolkit/element/text_element.h"

#include <algorithm>

namespace ui {

using toolkit::Rgba;
using widget_kit::AppTheme;
using widget_kit::ThemeAppearance;

namespace {

Rgba mix(Rgba c, Rgba d, float t) { return { c.r + t * (d.r - c.r), c.g + t * (d.g - c.g), c.b + t * (d.b - c.b), c.a + t * (d.a - c.a) }; }

/// `d` laid over `c` by d's alpha; the result keeps c's alpha.
Rgba over(Rgba c, Rgba d)
{
    float k = std::clamp(d.a, 0.0f, 1.0f);
    return { c.r + k * (d.r - c.r), c.g + k * (d.g - c.g), c.b + k * (d.b - c.b), c.a };
}

constexpr Rgba transparent {};

}

ButtonPalette button_palette(AppTheme const& t, ButtonVariant variant)
{
    bool light = t.appearance == ThemeAppearance::Light;
    auto const& ix = t.interaction;
    auto secondary = t.foreground.secondary;
    switch (variant) {
    case ButtonVariant::AccentOutline: {
        auto a = t.accent.foreground;
        return { transparent, a.with_alpha(0.16f), a.with_alpha(0.24f), a.with_alpha(0.38f), a.with_alpha(0.55f), a.with_alpha(0.55f),
            mix(a, t.foreground.primary, 0.45f) };
    }
    case ButtonVariant::Outline:
        return { transparent, ix.hover_overlay, ix.pressed_overlay, light ? t.stroke.control : secondary.with_alpha(0.38f),
            light ? ix.selected_indicator : secondary.with_alpha(0.55f), light ? ix.selected_indicator : secondary.with_alpha(0.62f),
            t.foreground.primary };
    case ButtonVariant::Filled: {
        auto raised = t.surface.raised;
        return { raised, light ? over(raised, ix.hover_overlay) : mix(raised, t.foreground.primary, 0.06f),
            light ? over(raised, ix.pressed_overlay) : mix(raised, t.foreground.primary, 0.10f),
            light ? t.stroke.control : secondary.with_alpha(0.34f), light ? ix.selected_indicator : secondary.with_alpha(0.55f),
            light ? ix.selected_indicator : secondary.with_alpha(0.62f), t.foreground.primary };
    }
    case ButtonVariant::Ghost:
        return { transparent, ix.hover_overlay, ix.pressed_overlay, transparent, secondary.with_alpha(light ? 0.32f : 0.45f),
            secondary.with_alpha(light ? 0.38f : 0.52f), t.foreground.primary };
    case ButtonVariant::Subtle:
        return { transparent, ix.hover_overlay, ix.pressed_overlay, transparent, secondary.with_alpha(light ? 0.30f : 0.40f),
            secondary.with_alpha(light ? 0.34f : 0.46f), secondary };
    case ButtonVariant::Danger: {
        auto const& d = t.status.danger;
        if (light)
            return { d.background, over(d.background, ix.hover_overlay), over(d.background, ix.pressed_overlay), d.border, d.foreground,
                d.foreground, d.foreground };
        return { d.foreground.with_alpha(0.18f), d.foreground.with_alpha(0.26f), d.foreground.with_alpha(0.32f), d.foreground.with_alpha(0.42f),
            d.foreground.with_alpha(0.46f), d.foreground.with_alpha(0.52f), t.foreground.primary };
    }
    case ButtonVariant::Success: {
        auto const& s = t.status.success;
        if (light)
            return { s.background, over(s.background, ix.hover_overlay), over(s.background, ix.pressed_overlay), s.border, s.border, s.border,
                s.foreground };
        auto lift = [](float x) { return x + 0.24f * (1 - x); };
        return { s.foreground.with_alpha(0.22f), s.foreground.with_alpha(0.30f), s.foreground.with_alpha(0.36f), s.foreground.with_alpha(0.45f),
            s.foreground.with_alpha(0.60f), s.foreground.with_alpha(0.70f), { lift(s.foreground.r), lift(s.foreground.g), lift(s.foreground.b), 1.0f } };
    }
    case ButtonVariant::Primary: {
        auto const& a = t.accent;
        return { a.solid, mix(a.solid, a.on_solid, 0.10f), mix(a.solid, a.on_solid, 0.18f), a.solid, a.solid, a.solid, a.on_solid };
    }
    }
    return {};
}

bool looks_like_icon_button(std::string_view label)
{
    auto first = label.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos)
        return true;
    label = label.substr(first, label.find_last_not_of(" \t\n\r\f\v") - first + 1);
    size_t count = 0;
    for (size_t i = 0; i < label.size();) {
        char32_t c = widget_kit::char_class::next_char(label, i);
        if (++count > 2 || widget_kit::char_class::is_alphanumeric(c))
            return false;
    }
    return true;
}

Button Button::new_(foundation::SharedString id, foundation::SharedString label)
{
    Button b;
    b.m_id = std::move(id);
    b.m_label = std::move(label);
    return b;
}

toolkit::Div Button::render_percent(AppTheme const& theme, uint32_t percent) &&
{
    return std::move(*this).render(theme, float(std::clamp<uint32_t>(percent, 80, 200)) / 100.0f);
}

toolkit::Div Button::render(AppTheme const& theme, float s) &&
{
    using namespace toolkit;
    auto palette = button_palette(theme, m_variant);
    Rgba background = m_background.value_or(palette.background);
    Rgba hover = m_hover_background.value_or(palette.hover_background);
    Rgba pressed = m_hover_background.value_or(palette.pressed_background);
    Rgba text_color = m_text_color.value_or(palette.text);
    bool light = theme.appearance == ThemeAppearance::Light;
    std::string label(m_label.view());
    bool icon_like = looks_like_icon_button(label);

    auto content = div().flex_row().items_center().gap(px(4 * s));
    if (m_icon)
        content.add_child(std::move(*m_icon));
    if (!label.empty())
        content.add_child(toolkit::text(label));
    AnyElement body;
    if (m_end_slot && m_end_slot_separator) {
        auto divider = div().flex_row().items_center().h_full().pl(px(6 * s)).border_l(1)
                           .border_color(theme.foreground.secondary.with_alpha(light ? 0.26f : 0.34f)).child(std::move(*m_end_slot));
        body = into_any(div().flex_row().items_center().h_full().child(std::move(content).pr(px(6 * s))).child(std::move(divider)));
    } else {
        if (m_end_slot)
            content.add_child(std::move(*m_end_slot));
        body = into_any(std::move(content));
    }

    float radius = theme.radii.control;
    auto button = div().id(std::string(m_id.view())).flex_row().items_center().justify_center()
                      .h(px(m_height.value_or(26 * s))).px(px((icon_like ? 7 : 10) * s)).py(px(4 * s)).bg(background)
                      .text_size(m_text_size ? px(*m_text_size) : rems(0.875f)).text_color(text_color).cursor_pointer();
    switch (m_corners) {
    case ButtonCorners::All:
        std::move(button).rounded(px(radius));
        break;
    case ButtonCorners::Left:
        std::move(button).rounded_tl(px(radius)).rounded_bl(px(radius));
        break;
    case ButtonCorners::Right:
        std::move(button).rounded_tr(px(radius)).rounded_br(px(radius));
        break;
    }
    if (m_font_weight)
        std::move(button).font_weight(*m_font_weight);
    if (m_full_width)
        std::move(button).w_full();
    if (m_focus_handle)
        std::move(button).track_focus(m_focus_handle->tab_stop(!m_disabled));
    if (!m_borderless)
        std::move(button).border(1).border_color(palette.border);
    bool borderless = m_borderless;
    auto focus_ring = theme.interaction.focus_ring;
    auto focus_background = theme.interaction.focus_background;
    std::move(button).focus_visible([=](StyleRefinement r) {
        r = std::move(r).bg(focus_background);
        return borderless ? std::move(r) : std::move(r).with_border_color(focus_ring);
    });

    if (m_disabled) {
        std::move(button).opacity(0.5f).cursor(CursorStyle::Arrow);
    } else if (m_selected) {
        Rgba selected = m_selected_background.value_or(theme.interaction.pressed_background);
        std::move(button).bg(selected).hover([=](StyleRefinement r) { return std::move(r).bg(selected); })
                     .active([=](StyleRefinement r) { return std::move(r).bg(selected); });
        // The 1 px inner ring of a selected button in a light theme, drawn as its border.
        if (light)
            std::move(button).border(1).border_color(theme.interaction.selected_indicator);
    } else if (m_borderless || m_static_border) {
        std::move(button).hover([=](StyleRefinement r) { return std::move(r).bg(hover); })
                     .active([=](StyleRefinement r) { return std::move(r).bg(pressed); });
    } else {
        auto hover_border = palette.hover_border, pressed_border = palette.pressed_border;
        std::move(button).hover([=](StyleRefinement r) { return std::move(r).bg(hover).with_border_color(hover_border); })
                     .active([=](StyleRefinement r) { return std::move(r).bg(pressed).with_border_color(pressed_border); });
    }
    return std::move(button).child(std::move(body));
}

}
