#include "widget-kit/kit/press_gesture.h"

#include "toolkit/element/div.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace widget_kit;
using namespace toolkit;

TEST(PressGesture, NotifiesOnlyOnChange)
{
    HeadlessPlatform platform;
    App app(platform);
    int changes = 0;
    auto observing = app.observe_global<PressGesture>([&](App&) { ++changes; });
    press_gesture::set_claimed(false, app);
    EXPECT_FALSE(app.has_global<PressGesture>());
    press_gesture::set_claimed(true, app);
    press_gesture::set_claimed(true, app);
    app.run_until_parked();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(press_gesture::is_claimed(app));
}

TEST(PressGesture, ANewPressOrAMoveWithoutTheLeftButtonClearsTheClaim)
{
    HeadlessPlatform platform;
    App app(platform);
    auto tw = open_test_window(app, { 300, 200 }, [](Window&, Context<FunctionView>&) {
        return into_any(div().size_full()
                            .child(PressGestureReset())
                            .child(div().id("dragger").size(px(50)).on_mouse_down(MouseButton::Left, [](MouseDownEvent const&, Window&, App& app) {
                                press_gesture::set_claimed(true, app);
                            })));
    });
    tw.mouse_down({ 10, 10 });
    EXPECT_TRUE(press_gesture::is_claimed(app));
    tw.mouse_move({ 200, 150 }); // still dragging with the left button
    EXPECT_TRUE(press_gesture::is_claimed(app));
    tw.mouse_up({ 200, 150 });
    tw.mouse_down({ 200, 150 }); // a new press elsewhere starts unclaimed
    EXPECT_FALSE(press_gesture::is_claimed(app));
    tw.mouse_up({ 200, 150 });

    tw.mouse_down({ 10, 10 });
    tw.mouse_up({ 10, 10 });
    tw.mouse_move({ 20, 20 }); // no button held
    EXPECT_FALSE(press_gesture::is_claimed(app));
}
