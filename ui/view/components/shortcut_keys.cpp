#include "ui/view/components/shortcut_keys.h"

#include "toolkit/element/text_element.h"

namespace ui {

toolkit::Div shortcut_keys(std::string_view keystroke, widget_kit::AppTheme const& theme, float f)
{
    using namespace toolkit;
    auto row = div().flex_row().items_center().flex_shrink_0().gap(px(4 * f));
    while (true) {
        auto plus = keystroke.find('+');
        row.add_child(div().min_w(px(22 * f)).h(px(22 * f)).px(px(6 * f)).flex_row().justify_center().items_center()
                          .rounded(px(4 * f)).bg(theme.interaction.hover_overlay).font_family("Lilex").text_size(rems(0.75f))
                          .line_height(px(14 * f)).text_color(theme.foreground.secondary)
                          .child(text(std::string(keystroke.substr(0, plus)))));
        if (plus == std::string_view::npos)
            break;
        keystroke.remove_prefix(plus + 1);
    }
    return row;
}

}
