#include "ui/view/components/containers.h"

#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;

TEST(ScrollContainer, BoundsItsContentAndScrollsOnlyVertically)
{
    HeadlessPlatform platform;
    App app { platform };
    ScrollHandle short_handle, long_handle;
    auto theme = widget_kit::AppTheme::default_dark();
    auto tw = open_test_window(app, { 400, 600 }, [&](Window&, Context<FunctionView>&) {
        auto container = [&](char const* name, ScrollHandle handle, float content_height) {
            return ScrollContainer { ElementId(name), ElementId(std::string(name) + "_bar"), ElementId(std::string(name) + "_outer"), handle, 200 }
                .render(theme, into_any(div().w(px(500)).h(px(content_height))));
        };
        return into_any(div().w(px(300)).flex_col().child(container("short", short_handle, 80)).child(container("long", long_handle, 900)));
    });
    EXPECT_EQ(tw.bounds_of(ElementId("short"))->size.height, 80);
    auto box = *tw.bounds_of(ElementId("long"));
    EXPECT_EQ(box.size.height, 200);
    EXPECT_EQ(tw.bounds_of(ElementId("long_outer"))->size.width, 300);
    EXPECT_EQ(short_handle.max_offset().height <= 0, true);

    // A diagonal touchpad scroll moves the box along its own axis only.
    tw.scroll(box.center(), { -10, -30 });
    EXPECT_EQ(long_handle.offset().y, -30);
    EXPECT_EQ(long_handle.offset().x, 0);
    // The scrollbar strip is on the right, 16 px wide.
    auto bar = *tw.bounds_of(ElementId("long_bar"));
    EXPECT_EQ(bar.size.width, 16);
    EXPECT_EQ(bar.right(), box.right());
}
