#include "ui/view/icons.h"

namespace ui::icons {

toolkit::Svg svg_icon(std::string path, toolkit::Rgba color, float size)
{
    auto icon = toolkit::svg(std::move(path)).size(toolkit::px(size)).text_color(color);
    icon.style().flex_shrink = 0;
    return icon;
}

}
