#include "ui/view/components/containers.h"

#include "widget-kit/kit/scrollbar.h"

namespace ui {

toolkit::Div ScrollContainer::render(widget_kit::AppTheme const& theme, toolkit::AnyElement content) &&
{
    using namespace toolkit;
    auto box = div().id(id).position_relative().w_full().min_w(px(0)).max_h(px(max_height)).pr(px(widget_kit::Scrollbar::thickness))
                   .overflow_y_scroll().restrict_scroll_to_axis().track_scroll(scroll_handle).child(std::move(content));
    widget_kit::Scrollbar bar;
    bar.id = scrollbar_id;
    bar.driver = std::make_shared<widget_kit::ScrollHandleDriver>(scroll_handle);
    bar.axis = widget_kit::ScrollAxis::Vertical;
    bar.always_visible = true;
    auto outer = div().position_relative().w_full().min_w(px(0)).child(std::move(box)).child(std::move(bar).render(theme));
    if (outer_id)
        std::move(outer).id(*outer_id);
    return outer;
}

}
