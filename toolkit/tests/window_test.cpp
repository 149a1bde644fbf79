#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {

struct WindowFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };

    TestWindow open(std::function<AnyElement(Window&, Context<FunctionView>&)> fn, Size size = { 400, 300 })
    {
        auto handle = open_function_window(app, size, std::move(fn));
        EXPECT_TRUE(handle.has_value());
        last = *handle;
        return TestWindow(app, handle->id);
    }
    WindowHandle<FunctionView> last;
};

}

TEST_F(WindowFixture, ElementBoundsComeFromLayout)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().id("root").size_full().flex_col().p(px(8)).gap(px(4))
                            .child(div().id("header").h(rems(2)))
                            .child(div().id("body").flex_1().flex_row()
                                       .child(div().id("sidebar").w(px(100)))
                                       .child(div().id("main").flex_1())));
    });
    EXPECT_EQ(tw.bounds_of("header"), (Bounds { { 8, 8 }, { 384, 32 } }));
    EXPECT_EQ(tw.bounds_of("sidebar"), (Bounds { { 8, 44 }, { 100, 248 } }));
    EXPECT_EQ(tw.bounds_of("main"), (Bounds { { 108, 44 }, { 284, 248 } }));
    EXPECT_FALSE(tw.bounds_of("missing").has_value());
}

TEST_F(WindowFixture, RemScalesWithUiScale)
{
    app.set_ui_scale(1.5f);
    auto tw = open([](Window&, Context<FunctionView>&) { return into_any(div().child(div().id("box").w(rems(2)).h(rems(1)))); });
    EXPECT_EQ(tw.bounds_of("box")->size, (Size { 48, 24 }));
}

TEST_F(WindowFixture, ClickNeedsPressAndReleaseOverTheElement)
{
    int clicks = 0;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(
            div().id("button").w(px(80)).h(px(30)).on_click([&](ClickEvent const&, Window&, App&) { ++clicks; })));
    });
    ASSERT_TRUE(tw.click_element("button"));
    EXPECT_EQ(clicks, 1);
    // Pressed on the button, released elsewhere: no click.
    tw.mouse_down({ 10, 10 });
    tw.mouse_up({ 200, 200 });
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowFixture, OccludingOverlayBlocksWhatIsBeneath)
{
    std::vector<std::string> hits;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full()
                            .child(div().id("under").size_full().on_mouse_down(MouseButton::Left,
                                [&](MouseDownEvent const&, Window&, App&) { hits.push_back("under"); }))
                            .child(div().id("scrim").absolute().inset(px(0)).occlude().on_mouse_down(MouseButton::Left,
                                [&](MouseDownEvent const&, Window&, App&) { hits.push_back("scrim"); })));
    });
    tw.click({ 50, 50 });
    EXPECT_EQ(hits, (std::vector<std::string> { "scrim" }));
}

TEST_F(WindowFixture, HoverStyleAndCursorFollowThePointer)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(div().id("row").w(px(100)).h(px(20)).bg(Rgba::rgb(0x111111))
                                                   .cursor_pointer()
                                                   .hover([](StyleRefinement s) { return std::move(s).bg(Rgba::rgb(0x222222)); })));
    });
    auto row_color = [&] {
        for (auto const& q : tw.window().scene().quads())
            if (q.bounds == Bounds { { 0, 0 }, { 100, 20 } })
                return q.background.color;
        return Rgba {};
    };
    tw.mouse_move({ 300, 200 });
    EXPECT_EQ(row_color(), Rgba::rgb(0x111111));
    EXPECT_EQ(tw.platform_window().cursor(), CursorStyle::Arrow);
    tw.mouse_move({ 10, 10 });
    EXPECT_EQ(row_color(), Rgba::rgb(0x222222));
    EXPECT_EQ(tw.platform_window().cursor(), CursorStyle::PointingHand);
}

TEST_F(WindowFixture, GroupHoverStylesDescendants)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(
            div().id("row").group("row").w(px(200)).h(px(20)).child(
                div().id("chip").w(px(20)).h(px(10)).bg(Rgba::rgb(0x000000)).group_hover("row",
                    [](StyleRefinement s) { return std::move(s).bg(Rgba::rgb(0xff0000)); }))));
    });
    auto chip_color = [&] {
        for (auto const& q : tw.window().scene().quads())
            if (q.bounds.size == Size { 20, 10 })
                return q.background.color;
        return Rgba {};
    };
    tw.mouse_move({ 150, 15 });
    EXPECT_EQ(chip_color(), Rgba::rgb(0xff0000));
    tw.mouse_move({ 150, 150 });
    EXPECT_EQ(chip_color(), Rgba::rgb(0x000000));
}

TEST_F(WindowFixture, OverflowScrollKeepsItsOffsetAcrossFrames)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        auto list = div().id("list").h(px(100)).w(px(200)).flex_col().overflow_y_scroll();
        for (int i = 0; i < 20; ++i)
            list.add_child(div().id(ElementId("row", uint64_t(i))).h(px(20)).flex_shrink_0());
        return into_any(div().size_full().child(std::move(list)));
    });
    EXPECT_EQ(tw.bounds_of(ElementId("row", 0))->origin.y, 0);
    tw.scroll({ 50, 50 }, { 0, -30 });
    EXPECT_EQ(tw.bounds_of(ElementId("row", 0))->origin.y, -30);
    // Scrolling is clamped at the end: 20 rows of 20 in a 100 viewport.
    tw.scroll({ 50, 50 }, { 0, -1000 });
    EXPECT_EQ(tw.bounds_of(ElementId("row", 19))->origin.y, 80);
}

TEST_F(WindowFixture, ElementStatePersistsUnderItsIdPath)
{
    struct Hits {
        int count = 0;
    };
    int seen = 0;
    bool show = true;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        auto c = canvas<int>([&](Bounds, Window& w, App&) { return ++w.element_state<Hits>(w.current_global_id()).count; },
            [&](Bounds, int n, Window&, App&) { seen = n; });
        c.style().height = px(10);
        return into_any(div().id("outer").child_if(show, div().id("inner").child(std::move(c))));
    });
    tw.draw();
    EXPECT_EQ(seen, 1);
    tw.window().refresh();
    tw.draw();
    EXPECT_EQ(seen, 2);
    // A frame without the element drops its state.
    show = false;
    tw.window().refresh();
    tw.draw();
    show = true;
    tw.window().refresh();
    tw.draw();
    EXPECT_EQ(seen, 1);
}

TEST_F(WindowFixture, CanvasWithoutPrepaintPaintsNothing)
{
    bool prepainted = false;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        Canvas<int> no_paint([&](Bounds, Window&, App&) { prepainted = true; return 1; }, nullptr);
        std::move(no_paint).bg(Rgba::rgb(0x00ff00)).h(px(10));
        Canvas<int> no_prepaint(nullptr, [](Bounds, int, Window&, App&) { });
        auto painted = std::move(no_prepaint).bg(Rgba::rgb(0xff0000)).h(px(10));
        Canvas<int> with_paint([&](Bounds, Window&, App&) { prepainted = true; return 1; }, nullptr);
        auto second = std::move(with_paint).bg(Rgba::rgb(0x0000ff)).h(px(10));
        return into_any(div().flex_col().child(std::move(painted)).child(std::move(second)));
    });
    tw.draw();
    EXPECT_TRUE(prepainted);
    EXPECT_TRUE(tw.window().scene().quads().empty());
}

TEST_F(WindowFixture, AnchoredOverlayFlipsInsideTheWindow)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(
            deferred(anchored().position({ 390, 290 }).offset({ 0, 4 }).child(div().id("menu").w(px(100)).h(px(50))))
                .priority(10000)));
    });
    // Would overflow right and bottom: flipped to the other corner.
    EXPECT_EQ(tw.bounds_of("menu"), (Bounds { { 290, 236 }, { 100, 50 } }));

    EXPECT_EQ(place_anchored({ 10, 10 }, Corner::TopLeft, {}, { 500, 50 }, { 400, 300 }, AnchoredFitMode::SnapToWindowWithMargin, 8),
        (Bounds { { 8, 10 }, { 500, 50 } }));
}

TEST_F(WindowFixture, DeferredDrawsAboveInPriorityOrder)
{
    std::vector<std::string> hits;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        auto layer = [&](char const* name, uint32_t priority) {
            return deferred(div().id(name).absolute().top(px(0)).left(px(0)).size(px(50)).bg(Rgba::rgb(priority)).occlude()
                                .on_mouse_down(MouseButton::Left, [&hits, name](MouseDownEvent const&, Window&, App&) { hits.push_back(name); }))
                .priority(priority);
        };
        return into_any(div().size_full().child(layer("menu", 10000)).child(layer("ghost", 1)));
    });
    tw.click({ 10, 10 });
    EXPECT_EQ(hits, (std::vector<std::string> { "menu" }));
    auto const& quads = tw.window().scene().quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads.back().background.color, Rgba::rgb(10000)) << "the menu is drawn last";
}

TEST_F(WindowFixture, AnimationAdvancesWithTheClock)
{
    float width = -1;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().child(with_animation<Div>(div().id("bar").h(px(4)), "grow", Animation { 200ms },
            [&](Div d, float t) {
                width = 100 * t;
                return std::move(d).w(px(100 * t));
            })));
    });
    tw.draw();
    EXPECT_FLOAT_EQ(width, 0);
    tw.advance_clock(100ms);
    EXPECT_NEAR(tw.bounds_of("bar")->size.width, 50, 9);
    tw.advance_clock(200ms);
    EXPECT_FLOAT_EQ(tw.bounds_of("bar")->size.width, 100);
}

TEST_F(WindowFixture, ReducedMotionJumpsToTheEnd)
{
    app.set_reduced_motion(true);
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().child(with_animation<Div>(div().id("bar").h(px(4)), "grow", Animation { 200ms },
            [&](Div d, float t) { return std::move(d).w(px(100 * t)); })));
    });
    EXPECT_FLOAT_EQ(tw.bounds_of("bar")->size.width, 100);
}

TEST_F(WindowFixture, TextMeasuresThroughTheTextBackend)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().flex_col().text_size(px(10)).line_height(px(12)).child(
            div().id("label").w(px(60)).child(text("alpha beta gamma"))));
    });
    // Fixed advance: 5px a character, so 12 characters a line at 60px.
    tw.draw();
    auto const& texts = tw.window().scene().texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "alpha beta");
    EXPECT_EQ(texts[1].text, "gamma");
    EXPECT_EQ(tw.bounds_of("label")->size.height, 24);
}

TEST_F(WindowFixture, UpdatingAClosedWindowFails)
{
    open([](Window&, Context<FunctionView>&) { return into_any(div()); });
    auto handle = last;
    auto keeper = app.new_entity<int>([](Context<int>&) { return 0; });
    app.update(keeper, [&](int&, Context<int>& cx) {
        cx.app().remove_window(handle.id);
        // Removal waits for the update to end, but the window is already gone to callers.
        EXPECT_EQ(cx.app().window(handle.id), nullptr);
    });
    auto r = app.update_window(handle, [](FunctionView&, Window&, Context<FunctionView>&) { return 1; });
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "window not found");
    EXPECT_TRUE(platform.quit_requested()) << "the last window closing quits";
}

TEST_F(WindowFixture, ShouldCloseHookCanRefuse)
{
    auto tw = open([](Window&, Context<FunctionView>&) { return into_any(div()); });
    tw.window().on_should_close([](Window&, App&) { return false; });
    tw.platform_window().request_close();
    EXPECT_NE(app.window(last.id), nullptr);
}

TEST_F(WindowFixture, NotifyRedrawsOnlyWindowsShowingTheView)
{
    int renders = 0;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        ++renders;
        return into_any(div());
    });
    tw.draw();
    int before = renders;
    auto model = app.new_entity<int>([](Context<int>&) { return 0; });
    app.notify(model.id());
    tw.draw();
    EXPECT_EQ(renders, before);
    app.update_window(last, [](FunctionView&, Window&, Context<FunctionView>& cx) { cx.notify(); });
    tw.draw();
    EXPECT_EQ(renders, before + 1);
}

TEST_F(WindowFixture, WindowControlAreasAnswerTheHitTest)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().flex_col()
                            .child(div().id("titlebar").h(px(32)).window_control_area(WindowControlArea::Drag)
                                       .child(div().id("close").w(px(20)).h(px(20)).on_click([](ClickEvent const&, Window&, App&) { })))
                            .child(div().flex_1()));
    });
    tw.draw();
    EXPECT_EQ(tw.window().hit_test_window_control({ 200, 10 }), WindowControlArea::Drag);
    EXPECT_EQ(tw.window().hit_test_window_control({ 5, 5 }), WindowControlArea::Normal) << "a button in the title bar";
    EXPECT_EQ(tw.window().hit_test_window_control({ 200, 100 }), WindowControlArea::Normal);
}

TEST_F(WindowFixture, PaintPrimitivesLandInTheDisplayList)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().p(px(10)).child(
            div().w(px(100)).h(px(40)).rounded(px(6)).border(2).border_color(Rgba::rgb(0x336699))
                .bg(Background::linear_gradient(90, { { Rgba::rgb(0xff0000), 0 }, { Rgba::rgb(0x0000ff), 1 } }))
                .shadow({ BoxShadow { Rgba::hex(0x00000080), { 0, 2 }, 8, 1 } })
                .child(canvas([](Bounds b, Window& w, App&) {
                    PathBuilder p;
                    p.move_to(b.origin).cubic_to(b.origin + Point { 20, 0 }, b.origin + Point { 20, 30 }, b.origin + Point { 40, 30 });
                    w.paint_stroke(p, 1.5f, Rgba::white());
                }).size_full())));
    });
    tw.draw();
    auto const& scene = tw.window().scene();
    ASSERT_EQ(scene.shadows().size(), 1u);
    EXPECT_EQ(scene.shadows()[0].bounds, (Bounds { { 9, 11 }, { 102, 42 } }));
    ASSERT_EQ(scene.quads().size(), 2u) << "background, then border above the content";
    EXPECT_EQ(scene.quads()[0].background.kind, Background::Kind::LinearGradient);
    EXPECT_EQ(scene.quads()[1].border_widths, Edges::all(2));
    EXPECT_EQ(scene.quads()[1].corner_radii, Corners::all(6));
    ASSERT_EQ(scene.paths().size(), 1u);
    EXPECT_GT(scene.paths()[0].vertex_count, 0u);
    EXPECT_LT(scene.quads()[0].order, scene.paths()[0].order);
    EXPECT_LT(scene.paths()[0].order, scene.quads()[1].order);
}

TEST_F(WindowFixture, TooltipShowsAfterTheDelayAndHidesOnLeave)
{
    auto tw = open([](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(div().id("button").w(px(80)).h(px(30)).tooltip([](Window&, App&) {
            return into_any(div().id("tip").w(px(120)).h(px(24)));
        })));
    });
    tw.mouse_move({ 20, 10 });
    tw.advance_clock(400ms);
    EXPECT_FALSE(tw.bounds_of("tip").has_value());
    tw.advance_clock(100ms);
    EXPECT_EQ(tw.bounds_of("tip"), (Bounds { { 20, 28 }, { 120, 24 } }));
    tw.mouse_move({ 300, 200 });
    EXPECT_FALSE(tw.bounds_of("tip").has_value());
    // Leaving before the delay cancels it.
    tw.mouse_move({ 20, 10 });
    tw.advance_clock(300ms);
    tw.mouse_move({ 300, 200 });
    tw.advance_clock(300ms);
    EXPECT_FALSE(tw.bounds_of("tip").has_value());
}

TEST_F(WindowFixture, ActivationReachesWindowAndAppObservers)
{
    auto tw = open([](Window&, Context<FunctionView>&) { return into_any(div()); });
    std::vector<std::string> log;
    auto app_sub = app.observe_app_activation([&](bool active, App&) { log.push_back(active ? "app on" : "app off"); });
    auto win_sub = tw.window().observe_activation([&](Window& w, App&) { log.push_back(w.is_active() ? "window on" : "window off"); });
    tw.platform_window().activate();
    EXPECT_EQ(app.active_window(), last.id);
    tw.window().on_active_changed(false);
    EXPECT_FALSE(app.is_app_active());
    EXPECT_EQ(log, (std::vector<std::string> { "window on", "app on", "window off", "app off" }));
}
