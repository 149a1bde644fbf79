#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

struct ScrollFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };

    TestWindow open(std::function<AnyElement(Window&, Context<FunctionView>&)> fn)
    {
        return open_test_window(app, { 400, 300 }, std::move(fn));
    }
};

// A 100×100 box over 300×300 of content.
Div scroll_box(ScrollHandle handle, bool scroll_x, bool scroll_y, bool restrict)
{
    Div box = div().track_scroll(std::move(handle)).w(px(100)).h(px(100)).flex_col();
    if (scroll_x)
        box = std::move(box).overflow_x_scroll();
    if (scroll_y)
        box = std::move(box).overflow_y_scroll();
    if (restrict)
        box = std::move(box).restrict_scroll_to_axis();
    return std::move(box).child(div().id("content").w(px(300)).h(px(300)).flex_shrink_0());
}

}

TEST_F(ScrollFixture, HandleReportsLimitsAndScrollsToTheBottomAtTheNextLayout)
{
    ScrollHandle handle;
    size_t rows = 20;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        // No id: the handle alone keeps the position.
        auto log = div().track_scroll(handle).w(px(200)).h(px(100)).flex_col().overflow_y_scroll();
        for (size_t i = 0; i < rows; ++i)
            log.add_child(div().id(ElementId("line", i)).h(px(20)).flex_shrink_0());
        return into_any(div().size_full().p(px(10)).child(std::move(log)));
    });
    EXPECT_TRUE(handle.is_measured());
    EXPECT_EQ(handle.bounds(), (Bounds { { 10, 10 }, { 200, 100 } }));
    EXPECT_EQ(handle.max_offset().height, 300);
    EXPECT_EQ(handle.offset(), (Point { 0, 0 }));

    // Requested now, applied when the box is next laid out, with the rows
    // added in the meantime counted.
    handle.scroll_to_bottom();
    rows = 25;
    EXPECT_EQ(handle.offset().y, 0);
    tw.window().refresh();
    tw.draw();
    EXPECT_EQ(handle.offset().y, -400);
    EXPECT_EQ(tw.bounds_of(ElementId("line", 24))->bottom(), 110);

    // Offsets set from outside are clamped into the limits at layout.
    handle.set_offset({ 0, 50 });
    tw.window().refresh();
    tw.draw();
    EXPECT_EQ(handle.offset().y, 0);
    handle.set_offset({ 0, -1000 });
    tw.window().refresh();
    tw.draw();
    EXPECT_EQ(handle.offset().y, -400);
    // The wheel moves the same position.
    tw.scroll({ 50, 50 }, { 0, 30 });
    EXPECT_EQ(handle.offset().y, -370);
}

TEST_F(ScrollFixture, ShortContentHasNothingToScroll)
{
    ScrollHandle handle;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().items_start().child(div().track_scroll(handle).w(px(100)).max_h(px(100)).flex_col().overflow_y_scroll()
                                                    .child(div().id("short").h(px(40)).flex_shrink_0())));
    });
    EXPECT_LE(handle.max_offset().height, 0);
    EXPECT_EQ(handle.bounds().size.height, 40);
    handle.scroll_to_bottom();
    tw.scroll({ 50, 20 }, { 0, -30 });
    EXPECT_EQ(handle.offset().y, 0);
}

TEST_F(ScrollFixture, WheelScrollsAlongTheBoxAxesAndARestrictedBoxOnlyAlongTheWheelAxis)
{
    struct Case {
        char const* name;
        bool scroll_x, scroll_y, restrict;
        Point delta;
        Point expected;
    };
    Case const cases[] = {
        { "vertical box, vertical wheel", false, true, false, { 0, -10 }, { 0, -10 } },
        { "vertical box, sideways swipe", false, true, false, { -10, 0 }, { 0, 0 } },
        { "sideways box, vertical wheel", true, false, false, { 0, -10 }, { -10, 0 } },
        { "restricted sideways box, vertical wheel", true, false, true, { 0, -10 }, { 0, 0 } },
        { "restricted sideways box, sideways swipe", true, false, true, { -10, 0 }, { -10, 0 } },
        { "two-axis box, diagonal swipe", true, true, false, { -4, -10 }, { -4, -10 } },
        { "restricted two-axis box, mostly vertical swipe", true, true, true, { -4, -10 }, { 0, -10 } },
        { "restricted two-axis box, mostly sideways swipe", true, true, true, { -10, -4 }, { -10, 0 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHandle handle;
        auto tw = open([&](Window&, Context<FunctionView>&) {
            return into_any(div().size_full().child(scroll_box(handle, c.scroll_x, c.scroll_y, c.restrict)));
        });
        tw.scroll({ 50, 50 }, c.delta);
        EXPECT_EQ(handle.offset(), c.expected);
        EXPECT_EQ(tw.bounds_of("content")->origin, c.expected);
    }
}

TEST_F(ScrollFixture, WheelLinesAreLinesOfTheWindowText)
{
    ScrollHandle handle;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(scroll_box(handle, false, true, false)));
    });
    float line = tw.window().line_height();
    EXPECT_EQ(line, 20);
    tw.scroll_lines({ 50, 50 }, { 0, -2 });
    EXPECT_EQ(handle.offset().y, -2 * line);

    app.set_ui_scale(1.5f);
    tw.window().refresh();
    tw.draw();
    EXPECT_EQ(tw.window().line_height(), 30);
    tw.scroll_lines({ 50, 50 }, { 0, -1 });
    EXPECT_EQ(handle.offset().y, -70);
}

TEST_F(ScrollFixture, ACaptureListenerTakesControlWheelBeforeAnyBoxScrolls)
{
    // A window-wide capture listener, as a zoom-on-Control-wheel gesture
    // registers it: Control with the wheel is taken, anything else goes on.
    ScrollHandle handle;
    std::vector<float> taken;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full()
                .child(canvas([&](Bounds, Window& w, App&) {
                    w.on_mouse_event<ScrollWheelEvent>([&](ScrollWheelEvent const& e, DispatchPhase phase, Window& window, App&) {
                        if (phase != DispatchPhase::Capture || !e.modifiers.control || e.modifiers.alt)
                            return;
                        taken.push_back(e.delta.pixel_delta(window.line_height()).y);
                        w.stop_propagation();
                    });
                }))
                .child(scroll_box(handle, false, true, false)));
    });
    tw.set_modifiers({ .control = true });
    tw.scroll_lines({ 50, 50 }, { 0, -1 });
    EXPECT_EQ(taken, (std::vector<float> { -20 }));
    EXPECT_EQ(handle.offset().y, 0);

    tw.set_modifiers({ .control = true, .alt = true });
    tw.scroll_lines({ 50, 50 }, { 0, -1 });
    tw.set_modifiers({});
    tw.scroll({ 50, 50 }, { 0, -5 });
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(handle.offset().y, -25);
}

TEST_F(ScrollFixture, AnInnerBoxAtItsLimitLetsTheWheelScrollTheOuterBox)
{
    ScrollHandle outer, inner;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(div().track_scroll(outer).w(px(200)).h(px(200)).flex_col().overflow_y_scroll()
                                                    .child(scroll_box(inner, false, true, false).flex_shrink_0())
                                                    .child(div().h(px(400)).flex_shrink_0())));
    });
    tw.scroll({ 50, 50 }, { 0, -150 });
    EXPECT_EQ(inner.offset().y, -150);
    EXPECT_EQ(outer.offset().y, 0);
    tw.scroll({ 50, 50 }, { 0, -100 });
    EXPECT_EQ(inner.offset().y, -200);
    EXPECT_EQ(outer.offset().y, 0);
    // The inner box is at its end: the wheel goes on to the outer one.
    tw.scroll({ 50, 50 }, { 0, -40 });
    EXPECT_EQ(inner.offset().y, -200);
    EXPECT_EQ(outer.offset().y, -40);
}
