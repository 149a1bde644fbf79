#include "ui/view/components/picker_row.h"

#include "ui/view/components/avatar.h"
#include "ui/view/components/truncated_text.h"
#include "ui/view/icons.h"

#include "toolkit/element/text_element.h"

#include <fmt/format.h>

namespace ui {

using toolkit::Rgba;

std::optional<PickerRange> part_match(std::optional<PickerRange> match_range, std::optional<PickerRange> search_range)
{
    if (!match_range || !search_range)
        return std::nullopt;
    size_t start = std::max(match_range->start, search_range->start);
    size_t end = std::min(match_range->end, search_range->end);
    if (start >= end)
        return std::nullopt;
    return PickerRange { start - search_range->start, end - search_range->start };
}

toolkit::Div picker_item_line(widget_kit::AppTheme const& theme, PickerItemLineSpec const& spec, std::optional<PickerRange> match_range,
    std::optional<toolkit::WeakEntity<TooltipHost>> const& tooltip_host, toolkit::EntityId host)
{
    using namespace toolkit;
    auto line = div().flex_row().items_center().whitespace_nowrap().overflow_hidden().text_size(rems(spec.text_size_rems))
                    .font_weight(spec.font_weight);
    auto const& accent = theme.accent.foreground;
    for (size_t i = 0; i < spec.parts->size(); ++i) {
        auto const& part = (*spec.parts)[i];
        auto text = TruncatedText::new_(part.text).text_color(part.muted ? spec.muted_color : spec.color)
                        .mode(widget_kit::TruncationMode(part.truncation));
        if (auto piece = part_match(match_range, part.search_range))
            text = std::move(text).highlights(
                { { piece->start, piece->end, { .color = toolkit::TextColor { accent.r, accent.g, accent.b, accent.a }, .font_weight = FontWeight::bold() } } });
        text = std::move(text).flex(part.fill ? TruncatedTextFlex::Fill : part.searchable ? TruncatedTextFlex::Shrink : TruncatedTextFlex::NoShrink);
        if (tooltip_host && part.tooltip)
            text = std::move(text).id(ElementId(spec.id_prefix, i)).tooltip_host(*tooltip_host).tooltip_when_truncated();
        line.add_child(std::move(text).render(host));
    }
    return line;
}

toolkit::Div PickerRow::render(toolkit::EntityId host) const
{
    using namespace toolkit;
    float s = scale;
    bool dark = theme.appearance == widget_kit::ThemeAppearance::Dark;
    bool emphasised = selected || current;
    auto row = div().id(ElementId("picker_prompt_item", index)).w_full().min_h(px(30 * s)).flex_shrink_0().position_relative()
                   .py(px(4 * s)).px(px(6 * s)).rounded(px(4 * s)).flex_row().items_center().gap(px(10 * s)).cursor_pointer();

    // Leading badge or icon.
    auto leading_icon = [&](char const* path) {
        row.add_child(icons::svg_icon(path, current ? theme.accent.foreground : theme.foreground.secondary, 14 * s));
    };
    if (item->initials) {
        Rgba base = emphasised ? theme.accent.foreground : theme.foreground.primary;
        float background_alpha = emphasised ? (dark ? 0.28f : 0.18f) : (dark ? 0.16f : 0.11f);
        Rgba ink = emphasised ? base : base.with_alpha(dark ? 0.72f : 0.62f);
        row.add_child(div().size(px(18 * s)).flex_shrink_0().rounded(px(4 * s)).bg(base.with_alpha(background_alpha))
                          .child(avatar::centered_initials(std::string(item->initials->view()), ink, 8.5f * s)));
    } else if (current) {
        leading_icon("icons/check.svg");
    } else if (item->icon) {
        leading_icon(*item->icon);
    } else if (default_icon) {
        leading_icon(*default_icon);
    }

    auto column = div().flex_col().flex_1().min_w(px(0)).overflow_hidden().child(picker_item_line(theme,
        { "picker_prompt_label_part_text", &item->parts, theme.foreground.primary, theme.foreground.secondary, 0.875f, 400 }, match_range,
        tooltip_host, host));
    if (!item->secondary.empty())
        column.add_child(picker_item_line(theme,
            { "picker_prompt_secondary_part_text", &item->secondary, theme.foreground.secondary, theme.foreground.secondary.with_alpha(0.5f), 0.75f,
                400 },
            match_range, tooltip_host, host));
    row.add_child(std::move(column));

    if (item->trailing_icon) {
        auto slot = div().flex_shrink_0().pl(px(6 * s));
        if (item->busy)
            slot.add_child(icons::busy_shell_icon(theme.accent.foreground, still_icons, 12 * s, *app));
        else
            slot.add_child(icons::svg_icon(*item->trailing_icon, theme.accent.foreground, 12 * s));
        row.add_child(std::move(slot));
    }
    if (item->initials && current)
        row.add_child(div().flex_shrink_0().child(icons::svg_icon("icons/check.svg", theme.accent.foreground, 12 * s)));
    if (selected && hint)
        row.add_child(div().flex_shrink_0().h(px(22 * s)).min_w(px(34 * s)).px(px(6 * s)).rounded(px(4 * s)).flex_row().justify_center()
                          .items_center().bg(theme.foreground.primary.with_alpha(dark ? 0.06f : 0.035f)).font_family("Lilex")
                          .text_size(rems(0.75f)).text_color(theme.foreground.secondary).child(text(std::string(hint->view()))));
    if (item->removable) {
        auto danger = theme.status.danger.foreground;
        auto remove = div().id(ElementId("picker_prompt_item_remove", index)).size(px(18 * s)).flex_shrink_0().flex_row().justify_center()
                          .items_center().rounded(px(theme.radii.row))
                          .hover([danger](StyleRefinement r) { return std::move(r).bg(danger.with_alpha(0.18f)); })
                          .active([danger](StyleRefinement r) { return std::move(r).bg(danger.with_alpha(0.26f)); })
                          .child(icons::svg_icon("icons/repo_tab_close.svg", danger, 12 * s));
        // The press is the host's, so it does not also activate the row.
        std::move(remove).on_mouse_down(MouseButton::Left, [](MouseDownEvent const&, Window& w, App&) { w.stop_propagation(); });
        if (on_remove)
            std::move(remove).on_click([cb = on_remove, i = index](ClickEvent const&, Window& w, App& a) { (*cb)(i, w, a); });
        row.add_child(div().id(fmt::format("picker_prompt_row_{}", index)).flex_shrink_0().child(std::move(remove)));
    }

    if (selected) {
        std::move(row).bg(theme.interaction.pressed_overlay);
        if (selection_bar) {
            std::move(row).rounded_tl(px(0)).rounded_bl(px(0));
            row.add_child(div().absolute().top(px(0)).bottom(px(0)).left(px(0)).w(px(3 * s)).bg(theme.accent.foreground)
                              .rounded_tr(px(theme.radii.row)).rounded_br(px(theme.radii.row)));
        }
    }
    auto hover = theme.interaction.hover_overlay, pressed = theme.interaction.pressed_overlay;
    std::move(row).hover([hover](StyleRefinement r) { return std::move(r).bg(hover); }).active([pressed](StyleRefinement r) {
        return std::move(r).bg(pressed);
    });
    if (on_activate) {
        if (activate_on_mouse_down)
            std::move(row).on_mouse_down(MouseButton::Left, [cb = on_activate, i = index](MouseDownEvent const&, Window& w, App& a) { (*cb)(i, w, a); });
        else
            std::move(row).on_click([cb = on_activate, i = index](ClickEvent const&, Window& w, App& a) { (*cb)(i, w, a); });
    }
    if (on_secondary_click)
        std::move(row).on_mouse_down(MouseButton::Right, [cb = on_secondary_click, i = index, arg = secondary_arg](MouseDownEvent const& e, Window& w, App& a) {
            (*cb)(i, arg, e.position, w, a);
        });
    return row;
}

}
