#include "ui/view/tooltip.h"

#include "ui/view/components/shortcut_keys.h"

#include "widget-kit/desktop/ui_scale.h"

#include "toolkit/element/text_element.h"
#include "toolkit/element/view.h"
#include "toolkit/window/window.h"

#include <algorithm>

namespace ui {

namespace {

uint64_t current_epoch(toolkit::App& app) { return app.has_global<TooltipDismissEpoch>() ? app.global<TooltipDismissEpoch>().value : 0; }

/// The bubble the window shows for one element while its tooltip stays up;
/// a new one is made the next time the tooltip appears.
struct ShownBubble {
    std::optional<toolkit::Entity<TooltipBubbleView>> view;
};

toolkit::Div with_bubble(toolkit::Div element, widget_kit::AppTheme const& theme, foundation::SharedString text, std::optional<std::string> keys)
{
    return std::move(element).tooltip([theme, text = std::move(text), keys = std::move(keys)](toolkit::Window& window, toolkit::App& app) {
        auto& shown = window.element_state<ShownBubble>(window.current_global_id());
        if (!shown.view)
            shown.view = tooltip_bubble(theme, text, keys, app);
        return toolkit::into_any(toolkit::view(*shown.view));
    });
}

}

toolkit::AnyElement TooltipBubbleView::render(toolkit::Window&, toolkit::Context<TooltipBubbleView>& cx)
{
    using namespace toolkit;
    auto& app = cx.app();
    bool suppressed = app.has_global<TooltipOverlaySuppression>() && app.global<TooltipOverlaySuppression>().value;
    if (current_epoch(app) != dismiss_epoch || suppressed)
        return into_any(div());
    auto bubble = div().flex_row().items_center().gap(rems(0.5f)).py(rems(0.5f)).px(rems(0.75f)).bg(theme.tooltip.background)
                      .rounded(px(theme.radii.row)).shadow(widget_kit::shadow_popover(theme)).text_size(rems(0.75f))
                      .text_color(theme.tooltip.foreground).whitespace_nowrap().child(toolkit::text(std::string(this->text.view())));
    if (shortcut) {
        uint32_t percent = std::clamp<uint32_t>(widget_kit::ui_scale::current(app).percent, 80, 200);
        bubble.add_child(shortcut_keys(*shortcut, theme, float(percent) / 100.0f));
    }
    // Moves the visible bubble 12 px right of and 18 px below the pointer, where the host's bubbles sit.
    return into_any(div().pt(px(17)).pl(px(11)).child(std::move(bubble)));
}

toolkit::Entity<TooltipBubbleView> tooltip_bubble(widget_kit::AppTheme const& theme, foundation::SharedString text,
    std::optional<std::string> shortcut, toolkit::App& app)
{
    auto bubble = app.new_entity<TooltipBubbleView>([&](toolkit::Context<TooltipBubbleView>&) {
        TooltipBubbleView view;
        view.shortcut = std::move(shortcut);
        view.theme = theme;
        view.text = std::move(text);
        view.dismiss_epoch = current_epoch(app);
        return view;
    });
    auto redraw = [weak = bubble.downgrade()](toolkit::App& a) {
        (void)weak.update(a, [](TooltipBubbleView&, toolkit::Context<TooltipBubbleView>& cx) { cx.notify(); });
    };
    bubble.update(app, [&](TooltipBubbleView& view, toolkit::Context<TooltipBubbleView>&) {
        view.epoch_subscription = app.observe_global<TooltipDismissEpoch>(redraw);
        view.suppression_subscription = app.observe_global<TooltipOverlaySuppression>(redraw);
    });
    return bubble;
}

void set_tooltips_suppressed_by_overlay(bool suppressed, toolkit::App& app)
{
    bool present = app.has_global<TooltipOverlaySuppression>();
    if (present ? app.global<TooltipOverlaySuppression>().value == suppressed : !suppressed)
        return;
    app.set_global(TooltipOverlaySuppression { suppressed });
}

void dismiss_tooltips(toolkit::App& app) { app.set_global(TooltipDismissEpoch { current_epoch(app) + 1 }); }

toolkit::Div quillmere_tooltip(toolkit::Div element, foundation::SharedString text, widget_kit::AppTheme const& theme)
{
    return with_bubble(std::move(element), theme, std::move(text), std::nullopt);
}

toolkit::Div quillmere_tooltip_with_keys(toolkit::Div element, foundation::SharedString text, std::string keys,
    widget_kit::AppTheme const& theme)
{
    return with_bubble(std::move(element), theme, std::move(text), std::move(keys));
}

}
