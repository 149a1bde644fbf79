#include "ui/view/components/context_menu.h"

#include "ui/view/components/shortcut_keys.h"
#include "ui/view/components/truncated_text.h"
#include "ui/view/icons.h"

#include "toolkit/element/text_element.h"

#include <algorithm>
#include <array>

namespace ui {

using toolkit::Rgba;

namespace {

constexpr auto known_icons = std::to_array<char const*>({ "icons/arrow_down.svg", "icons/arrow_down_to_line.svg", "icons/arrow_left.svg",
    "icons/arrow_right.svg", "icons/arrow_up.svg", "icons/arrow_up_to_line.svg", "icons/box.svg", "icons/broom.svg", "icons/check.svg",
    "icons/chevron_down.svg", "icons/chevron_right.svg", "icons/cloud.svg", "icons/computer.svg", "icons/copy.svg", "icons/file.svg",
    "icons/folder.svg", "icons/git_branch.svg", "icons/history.svg", "icons/infinity.svg", "icons/link.svg", "icons/menu.svg",
    "icons/minus.svg", "icons/open_external.svg", "icons/pencil.svg", "icons/pin.svg", "icons/plus.svg", "icons/question.svg",
    "icons/refresh.svg", "icons/repo_tab_close.svg", "icons/squash_arrow.svg", "icons/stash.svg", "icons/swap.svg", "icons/tag.svg",
    "icons/trash.svg", "icons/undo.svg", "icons/unlink.svg", "icons/warning.svg" });

/// The first label rule that matches gives the icon.
struct LabelRule {
    enum class Test : uint8_t { StartsWith, Contains } test;
    char const* word;
    char const* icon;
};

constexpr auto label_rules = std::to_array<LabelRule>({
    { LabelRule::Test::StartsWith, "Pull", "icons/arrow_down.svg" },
    { LabelRule::Test::StartsWith, "Push", "icons/arrow_up.svg" },
    { LabelRule::Test::Contains, "Delete", "icons/trash.svg" },
    { LabelRule::Test::Contains, "Drop", "icons/trash.svg" },
    { LabelRule::Test::Contains, "Remove", "icons/trash.svg" },
    { LabelRule::Test::Contains, "Tag", "icons/tag.svg" },
    { LabelRule::Test::Contains, "Open", nullptr }, // "Open" splits on "location" below
    { LabelRule::Test::StartsWith, "Stage", "icons/plus.svg" },
    { LabelRule::Test::StartsWith, "Unstage", "icons/minus.svg" },
    { LabelRule::Test::Contains, "Squash", "icons/arrow_right.svg" },
    { LabelRule::Test::Contains, "Edit", "icons/pencil.svg" },
    { LabelRule::Test::Contains, "Resolve manually", "icons/pencil.svg" },
    { LabelRule::Test::Contains, "Reset", "icons/refresh.svg" },
    { LabelRule::Test::Contains, "Revert", "icons/undo.svg" },
    { LabelRule::Test::Contains, "Copy", "icons/copy.svg" },
});

std::string_view trim(std::string_view s)
{
    constexpr std::string_view space = " \t\n\r\f\v";
    auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

bool is(std::optional<char const*> icon, std::string_view path) { return icon && std::string_view(*icon) == path; }

uint32_t line_count(std::optional<uint32_t> given, uint32_t fallback) { return std::max<uint32_t>(given.value_or(fallback), 1); }

}

std::optional<char const*> context_menu_icon_path(std::string_view raw_hint, std::string_view label)
{
    auto hint = trim(raw_hint);
    if (hint == "link")
        return "icons/link.svg";
    if (hint == "unlink")
        return "icons/unlink.svg";
    for (char const* known : known_icons)
        if (hint == known)
            return known;
    for (auto const& rule : label_rules) {
        bool matches = rule.test == LabelRule::Test::StartsWith ? label.starts_with(rule.word) : label.find(rule.word) != std::string_view::npos;
        if (!matches)
            continue;
        if (!rule.icon)
            return label.find("location") != std::string_view::npos ? "icons/folder.svg" : "icons/open_external.svg";
        return rule.icon;
    }
    return std::nullopt;
}

Rgba context_menu_icon_color(widget_kit::AppTheme const& theme, bool disabled, std::string_view label, std::optional<char const*> icon)
{
    auto contains = [&](std::string_view word) { return label.find(word) != std::string_view::npos; };
    auto const& status = theme.status;
    if (disabled)
        return theme.foreground.secondary;
    if (is(icon, "icons/repo_tab_close.svg"))
        return label == "Close" ? theme.accent.foreground : status.danger.foreground;
    if (is(icon, "icons/trash.svg") || contains("Delete") || contains("Drop") || contains("Remove"))
        return status.danger.foreground;
    if (is(icon, "icons/warning.svg") || contains("Force") || contains("Discard"))
        return status.warning.foreground;
    if (is(icon, "icons/arrow_up.svg") || label.starts_with("Push"))
        return status.success.foreground;
    if (is(icon, "icons/arrow_down.svg") || label.starts_with("Pull"))
        return status.warning.foreground;
    if (is(icon, "icons/plus.svg") || label.starts_with("Stage"))
        return status.success.foreground;
    if (is(icon, "icons/minus.svg") || label.starts_with("Unstage"))
        return status.warning.foreground;
    return theme.accent.foreground;
}

toolkit::Div context_menu(widget_kit::AppTheme const& theme, toolkit::AnyElement content)
{
    using namespace toolkit;
    return div().flex_col().w_full().min_w(relative(1)).items_stretch().text_color(theme.foreground.primary).child(std::move(content));
}

toolkit::AnyElement context_menu_text_content(MenuTextSpec const& spec, std::optional<toolkit::WeakEntity<TooltipHost>> const& tooltip_host,
    toolkit::EntityId host, uint32_t lines, Rgba color, float text_size, std::optional<uint16_t> weight)
{
    using namespace toolkit;
    if (lines >= 2)
        return into_any(div().text_color(color).child(text(std::string(spec.text.view()))));
    auto line = TruncatedText::new_(spec.text).text_color(color).text_size(rems(text_size)).mode(widget_kit::TruncationMode(spec.truncation));
    if (weight)
        line = std::move(line).font_weight(*weight);
    if (spec.tooltip && tooltip_host)
        line = std::move(line).tooltip_host(*tooltip_host).tooltip_when_truncated();
    return into_any(std::move(line).render(host));
}

toolkit::Div menu_text_block(MenuTextSpec const& spec, std::optional<toolkit::WeakEntity<TooltipHost>> const& tooltip_host, toolkit::EntityId host,
    MenuTextStyle const& style, float s)
{
    using namespace toolkit;
    uint32_t lines = line_count(spec.max_lines, style.max_lines);
    auto block = div().pt(px(style.pad_top * s)).pb(px(style.pad_bottom * s)).px(px(11 * s)).text_size(rems(style.text_size))
                     .line_height(px(style.line_height * s)).text_color(style.color).overflow_hidden();
    if (style.weight)
        std::move(block).font_weight(*style.weight);
    if (lines == 1)
        std::move(block).whitespace_nowrap();
    else
        std::move(block).line_clamp(lines);
    return std::move(block).child(context_menu_text_content(spec, tooltip_host, host, lines, style.color, style.text_size, style.weight));
}

toolkit::Div context_menu_entry(ContextMenuEntrySpec const& spec, widget_kit::AppTheme const& theme, uint32_t percent, toolkit::EntityId host)
{
    using namespace toolkit;
    float s = float(percent) / 100.0f;
    std::string_view label = spec.label.text.view();
    std::optional<char const*> icon;
    if (auto const* slot = std::get_if<ContextMenuIconSlot::Icon>(&spec.icon.value))
        icon = context_menu_icon_path(slot->hint.view(), label);
    Rgba icon_color = context_menu_icon_color(theme, spec.disabled, label, icon);
    Rgba label_color = spec.disabled ? theme.foreground.secondary
        : icon_color == theme.status.danger.foreground ? theme.status.danger.foreground
                                                      : theme.foreground.primary;

    auto left = div().flex_row().items_center().gap(px(8 * s)).flex_1().min_w(px(0)).overflow_hidden();
    if (!std::holds_alternative<ContextMenuIconSlot::Hidden>(spec.icon.value)) {
        auto column = div().w(px(16 * s)).flex_shrink_0().flex_row().justify_center().items_center();
        if (icon)
            column.add_child(icons::svg_icon(*icon, icon_color, 13 * s));
        left.add_child(std::move(column));
    }
    uint32_t lines = line_count(spec.label.max_lines, 2);
    auto label_box = div().flex_1().min_w(px(0)).text_size(rems(0.875f)).line_height(px(18 * s)).text_color(label_color).overflow_hidden();
    if (lines == 1)
        std::move(label_box).whitespace_nowrap();
    else
        std::move(label_box).line_clamp(lines);
    label_box.add_child(context_menu_text_content(spec.label, spec.tooltip_host, host, lines, label_color, 0.875f, std::nullopt));
    left.add_child(std::move(label_box));

    auto row = div().id(spec.id).min_h(px(30 * s)).py(px(7 * s)).px(px(11 * s)).flex_row().items_center().justify_between().gap(px(20 * s))
                   .rounded(px(theme.radii.row)).text_color(label_color).child(std::move(left));
    if (spec.shortcut) {
        auto keys = div().flex_row().items_center().gap(px(8 * s)).font_family("Lilex").text_size(rems(0.75f)).line_height(px(14 * s))
                        .text_color(theme.foreground.secondary);
        if (spec.key_caps)
            keys.add_child(shortcut_keys(spec.shortcut->view(), theme, s));
        else
            keys.add_child(text(std::string(spec.shortcut->view())));
        row.add_child(std::move(keys));
    }
    if (spec.highlighted)
        std::move(row).bg(theme.interaction.hover_overlay);
    if (!spec.disabled) {
        auto hover = theme.interaction.hover_overlay, pressed = theme.interaction.pressed_overlay;
        std::move(row).cursor_pointer().hover([hover](StyleRefinement r) { return std::move(r).bg(hover); }).active([pressed](StyleRefinement r) {
            return std::move(r).bg(pressed);
        });
    }
    return row;
}

}
