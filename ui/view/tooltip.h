#pragma once

// The standard tooltip of an identified interactive element: the window
// shows it after its hover delay, and the bubble drawn here empties itself
// for good on the next mouse press anywhere (the dismiss epoch) and while a
// popover is open (overlay suppression, reversible).

#include "widget-kit/theme/app_theme.h"

#include "foundation/util/shared_string.h"

#include "toolkit/app/app.h"
#include "toolkit/app/subscription.h"
#include "toolkit/element/div.h"

#include <optional>
#include <string>

namespace ui {

/// Raised on every mouse press in a repository window.
struct TooltipDismissEpoch {
    uint64_t value = 0;
};

/// True while a popover is open.
struct TooltipOverlaySuppression {
    bool value = false;
};

class TooltipBubbleView {
public:
    toolkit::AnyElement render(toolkit::Window& window, toolkit::Context<TooltipBubbleView>& cx);

    std::optional<std::string> shortcut;
    widget_kit::AppTheme theme;
    foundation::SharedString text;
    uint64_t dismiss_epoch = 0;
    toolkit::Subscription epoch_subscription;
    toolkit::Subscription suppression_subscription;
};

/// A new bubble view, observing the dismiss epoch and the overlay suppression.
toolkit::Entity<TooltipBubbleView> tooltip_bubble(widget_kit::AppTheme const& theme, foundation::SharedString text,
    std::optional<std::string> shortcut, toolkit::App& app);
void set_tooltips_suppressed_by_overlay(bool suppressed, toolkit::App& app);
/// Raises the dismiss epoch: every bubble shown now stays empty.
void dismiss_tooltips(toolkit::App& app);

/// Gives `element` (which needs an id) the standard tooltip bubble.
toolkit::Div quillmere_tooltip(toolkit::Div element, foundation::SharedString text, widget_kit::AppTheme const& theme);
/// The same with the shortcut's key-cap labels (joined with "+") after the text.
toolkit::Div quillmere_tooltip_with_keys(toolkit::Div element, foundation::SharedString text, std::string keys,
    widget_kit::AppTheme const& theme);

}
