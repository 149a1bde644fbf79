#include "ui/view/components/avatar.h"

#include "toolkit/window/window.h"

namespace ui::avatar {

toolkit::Canvas<toolkit::Bounds> centered_initials(std::string text, toolkit::Rgba color, float font_size)
{
    using namespace toolkit;
    return canvas([text = std::move(text), color, font_size](Bounds bounds, Window& window, App&) {
        auto style = window.text_style();
        style.color = color;
        style.font_size = font_size;
        style.line_height = font_size * 1.25f;
        style.white_space = WhiteSpace::NoWrap;
        auto layout = window.text_backend().layout_text(text, style, std::nullopt);
        Size size = layout->size();
        Point origin { bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2 };
        layout->paint({ origin, size }, window);
    }).size_full();
}

}
