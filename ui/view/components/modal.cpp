#include "ui/view/components/modal.h"

namespace ui {

toolkit::Div surface(widget_kit::AppTheme const& theme, std::vector<toolkit::BoxShadow> shadows)
{
    using namespace toolkit;
    return div().bg(theme.surface.raised).border(1).border_color(theme.stroke.default_).rounded(px(theme.radii.popover))
        .shadow(std::move(shadows)).overflow_hidden();
}

toolkit::Div modal_scrim(widget_kit::AppTheme const& theme)
{
    using namespace toolkit;
    bool light = theme.appearance == widget_kit::ThemeAppearance::Light;
    return div().id("modal_scrim").absolute().top(px(0)).left(px(0)).w(relative(1)).h(relative(1)).rounded(px(theme.radii.window))
        .bg(theme.shadow.with_alpha(light ? 0.22f : 0.35f)).occlude();
}

}
