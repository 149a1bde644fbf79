#include "widget-kit/kit/minimap.h"
#include "widget-kit/kit/scrollbar.h"

#include "toolkit/element/div.h"
#include "toolkit/element/list.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace widget_kit;
using namespace toolkit;

namespace {

/// A source whose extent and position the test sets.
class FakeDriver final : public ScrollbarDriver {
public:
    float max = 0, offset = 0;
    int drags = 0;
    float max_offset(ScrollAxis) const override { return max; }
    float raw_offset(ScrollAxis) const override { return offset; }
    void set_axis_offset(ScrollAxis, float value) override { offset = value; }
    void drag_started() override { ++drags; }
    void drag_ended() override { --drags; }
};

}

TEST(Scrollbar, ThumbGeometry)
{
    Bounds bounds { { 0, 0 }, { 16, 200 } };
    EXPECT_FALSE(scrollbar_geometry(bounds, ScrollAxis::Vertical, 0, 0).has_value());
    auto top = scrollbar_geometry(bounds, ScrollAxis::Vertical, 200, 0);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->thumb.size.height, 100); // extent² / (extent + max)
    EXPECT_EQ(top->thumb.size.width, 6);
    EXPECT_EQ(top->thumb.origin, (Point { 6, 4 }));
    auto end = scrollbar_geometry(bounds, ScrollAxis::Vertical, 200, -500); // negative convention, clamped
    EXPECT_EQ(end->thumb.origin.y, 4 + 192 - 100);
    auto huge = scrollbar_geometry(bounds, ScrollAxis::Vertical, 1e6f, 0);
    EXPECT_EQ(huge->thumb.size.height, 24);
}

TEST(Scrollbar, OverlaysTheEdgeOfItsPositionedParentAndDragsItsSource)
{
    HeadlessPlatform platform;
    App app(platform);
    auto driver = std::make_shared<FakeDriver>();
    driver->max = 200;
    AppTheme theme = AppTheme::default_dark();
    auto tw = open_test_window(app, { 400, 300 }, [&](Window&, Context<FunctionView>&) {
        Scrollbar vertical { ElementId("v-bar"), driver, {}, ScrollAxis::Vertical, true };
        Scrollbar horizontal { ElementId("h-bar"), driver, { { 0.1f, 0.2f, 0 } }, ScrollAxis::Horizontal, true };
        return into_any(div().size_full().child(div().w(px(300)).h(px(200))
                                                    .child(std::move(vertical).render(theme))
                                                    .child(std::move(horizontal).render(theme))));
    });
    EXPECT_EQ(tw.bounds_of("v-bar"), (Bounds { { 284, 0 }, { 16, 200 } }));
    EXPECT_EQ(tw.bounds_of("h-bar"), (Bounds { { 0, 184 }, { 300, 16 } }));

    // Drag the vertical thumb (100 px long at the top) down by half its travel.
    tw.mouse_down({ 292, 50 });
    EXPECT_EQ(driver->drags, 1);
    tw.mouse_move({ 292, 50 + 46 });
    EXPECT_NEAR(driver->offset, 100, 0.5);
    tw.mouse_up({ 292, 96 });
    EXPECT_EQ(driver->drags, 0);
}

TEST(Scrollbar, GutterAndDrivers)
{
    UniformListScrollHandle handle;
    EXPECT_EQ(Scrollbar::visible_gutter(handle), 0);
    auto bar = Scrollbar::on_axis("bar", handle, ScrollAxis::Vertical);
    EXPECT_TRUE(bar.markers.empty());
    EXPECT_TRUE(bar.always_visible);
    auto column = MinimapColumn {}.with_driver(handle);
    ASSERT_TRUE(column.driver);
    EXPECT_EQ(column.driver->max_offset(ScrollAxis::Vertical), 0);
}

TEST(Scrollbar, AListStateDriverScrollsItsList)
{
    HeadlessPlatform platform;
    App app(platform);
    ListState state(100);
    ListStateDriver driver(state);
    EXPECT_EQ(driver.max_offset(ScrollAxis::Vertical), 0); // before the first layout
    auto tw = open_test_window(app, { 300, 200 }, [&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().flex_col().child(list(state, [](size_t, Window&, App&) {
            return into_any(div().h(px(20)));
        }).flex_1()));
    });
    EXPECT_GT(driver.max_offset(ScrollAxis::Vertical), 0);
    driver.drag_started();
    driver.set_axis_offset(ScrollAxis::Vertical, -60);
    driver.drag_ended();
    tw.draw();
    EXPECT_EQ(state.scroll_top(), 60);
    EXPECT_EQ(driver.raw_offset(ScrollAxis::Vertical), -60);
    EXPECT_EQ(driver.raw_offset(ScrollAxis::Horizontal), 0);
}

TEST(Scrollbar, AnAutoHidingThumbShowsAfterScrollingAndHidesAgain)
{
    HeadlessPlatform platform;
    App app(platform);
    auto driver = std::make_shared<FakeDriver>();
    driver->max = 200;
    AppTheme theme = AppTheme::default_dark();
    auto tw = open_test_window(app, { 400, 300 }, [&](Window&, Context<FunctionView>&) {
        Scrollbar bar { ElementId("bar"), driver, {}, ScrollAxis::Vertical, false };
        return into_any(div().size_full().child(div().w(px(300)).h(px(200)).child(std::move(bar).render(theme))));
    });
    auto thumb_shown = [&] {
        for (auto const& q : tw.window().scene().quads())
            if (q.bounds.size.width == 6)
                return true;
        return false;
    };
    EXPECT_FALSE(thumb_shown());
    driver->offset = 50;
    tw.window().mark_dirty();
    tw.draw();
    EXPECT_TRUE(thumb_shown());
    tw.advance_clock(std::chrono::milliseconds(1100));
    tw.draw();
    EXPECT_FALSE(thumb_shown());
}
