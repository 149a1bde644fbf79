#include "ui/view/tooltip_host.h"

#include "toolkit/element/anchored.h"
#include "toolkit/element/div.h"
#include "toolkit/element/text_element.h"

#include <cmath>

namespace ui {

namespace {

bool within(toolkit::Point a, toolkit::Point b, float distance)
{
    return std::abs(a.x - b.x) <= distance && std::abs(a.y - b.y) <= distance;
}

}

void TooltipHost::set_tooltip_text_if_changed(std::optional<foundation::SharedString> text, TooltipHostContext& cx)
{
    if (text == hovered_text)
        return;
    hovered_text = std::move(text);
    sync_tooltip_state(cx);
    cx.notify();
}

void TooltipHost::sync_tooltip_state(TooltipHostContext& cx)
{
    if (hovered_text == synced_text)
        return;
    synced_text = hovered_text;
    visible_text.reset();
    shown_at.reset();
    reveal_origin.reset();
    ++generation;
    delay_task.reset();
    if (!hovered_text)
        return;
    reveal_origin = pointer;
    begin_reveal(*hovered_text, cx);
}

void TooltipHost::begin_reveal(foundation::SharedString text, TooltipHostContext& cx)
{
    delay_task = cx.app().timer(reveal_delay, [weak = cx.weak_entity(), text = std::move(text), generation = generation](toolkit::App& app) {
        // A released host ends the wait silently.
        (void)weak.update(app, [&](TooltipHost& host, TooltipHostContext& cx) {
            bool still_wanted = host.generation == generation && host.hovered_text == text && host.reveal_origin
                && within(host.pointer, *host.reveal_origin, 2);
            if (!still_wanted)
                return;
            host.visible_text = text;
            host.shown_at = host.reveal_origin;
            cx.notify();
        });
    });
}

void TooltipHost::on_mouse_moved(toolkit::Point position, TooltipHostContext& cx)
{
    pointer = position;
    if (!hovered_text) {
        if (visible_text) {
            visible_text.reset();
            shown_at.reset();
            cx.notify();
        }
        return;
    }
    if ((visible_text && shown_at && within(pointer, *shown_at, 6)) || (reveal_origin && within(pointer, *reveal_origin, 2)))
        return;
    visible_text.reset();
    shown_at.reset();
    reveal_origin = pointer;
    ++generation;
    begin_reveal(*hovered_text, cx);
}

void TooltipHost::clear_tooltip(TooltipHostContext& cx)
{
    if (!hovered_text && !synced_text && !visible_text && !reveal_origin && !shown_at)
        return;
    hovered_text.reset();
    synced_text.reset();
    visible_text.reset();
    reveal_origin.reset();
    shown_at.reset();
    ++generation;
    delay_task.reset();
    cx.notify();
}

toolkit::AnyElement TooltipHost::render(toolkit::Window&, TooltipHostContext& cx)
{
    using namespace toolkit;
    sync_tooltip_state(cx);
    auto layer = div().id("tooltip_layer").absolute().top(px(0)).left(px(0)).w(relative(1)).h(relative(1));
    if (!visible_text)
        return into_any(std::move(layer));
    Point anchor = shown_at.value_or(pointer);
    auto bubble = div().id("tooltip_bubble").pt(rems(0.25f)).pb(rems(0.25f)).pl(rems(0.5f)).pr(rems(0.5f)).bg(theme.tooltip.background)
                      .rounded(px(theme.radii.row)).shadow(widget_kit::shadow_popover(theme)).text_size(rems(0.75f))
                      .text_color(theme.tooltip.foreground).whitespace_nowrap().child(text(std::string(visible_text->view())));
    return into_any(std::move(layer).child(
        anchored().position({ anchor.x + 12, anchor.y + 18 }).snap_to_window_with_margin(8).child(std::move(bubble))));
}

}
