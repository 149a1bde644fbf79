// The window's tooltip host, driven through its entity in a headless window
// with the fake clock.

#include "ui/view/tooltip_host.h"

#include "toolkit/element/div.h"
#include "toolkit/element/view.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;
using namespace std::chrono_literals;

namespace {

struct TooltipHostTest : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    Entity<TooltipHost> host = app.new_entity<TooltipHost>([](TooltipHostContext&) { return TooltipHost(widget_kit::AppTheme::default_dark()); });
    TestWindow tw = open_test_window(app, { 400, 300 }, [this](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(view(host)));
    });

    void request(std::optional<std::string> text)
    {
        host.update(app, [&](TooltipHost& h, TooltipHostContext& cx) {
            h.set_tooltip_text_if_changed(text ? std::optional(foundation::SharedString(*text)) : std::nullopt, cx);
        });
    }
    void move(Point p)
    {
        host.update(app, [&](TooltipHost& h, TooltipHostContext& cx) { h.on_mouse_moved(p, cx); });
    }
    void wait(Duration d)
    {
        tw.advance_clock(d);
        tw.draw();
    }
    std::optional<std::string> visible() const
    {
        auto const& v = host.read(app).visible_text;
        return v ? std::optional(std::string(v->view())) : std::nullopt;
    }
    std::optional<Point> bubble() { return tw.bounds_of(ElementId("tooltip_bubble")).transform([](Bounds b) { return b.origin; }); }
};

}

TEST_F(TooltipHostTest, ShowsAfterTheDelayBesideThePointer)
{
    move({ 100, 100 });
    request("full/path/of/the/file.txt");
    wait(499ms);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(bubble());
    wait(1ms);
    EXPECT_EQ(visible(), "full/path/of/the/file.txt");
    EXPECT_EQ(bubble(), (Point { 112, 118 }));

    // Moves within 6 px leave it; one further hides it and waits again from there.
    move({ 106, 94 });
    EXPECT_TRUE(visible());
    move({ 107, 100 });
    EXPECT_FALSE(visible());
    wait(500ms);
    EXPECT_EQ(bubble(), (Point { 119, 118 }));

    // No text requested: hidden at once.
    request(std::nullopt);
    tw.draw();
    EXPECT_FALSE(bubble());
}

TEST_F(TooltipHostTest, SmallMovesDuringTheWaitKeepItAndLargerOnesRestartIt)
{
    move({ 100, 100 });
    request("a");
    wait(300ms);
    move({ 102, 98 });
    wait(200ms);
    EXPECT_EQ(visible(), "a");
    EXPECT_EQ(host.read(app).shown_at, (Point { 100, 100 }));

    request("b");
    EXPECT_FALSE(visible());
    wait(300ms);
    move({ 105, 100 });
    wait(300ms);
    EXPECT_FALSE(visible());
    wait(200ms);
    EXPECT_EQ(visible(), "b");
    EXPECT_EQ(host.read(app).shown_at, (Point { 105, 100 }));

    // The same text again restarts nothing.
    auto generation = host.read(app).generation;
    request("b");
    EXPECT_EQ(host.read(app).generation, generation);
}

TEST_F(TooltipHostTest, StaysInsideTheWindowAndClearsAtOnce)
{
    move({ 390, 290 });
    request("a tooltip near the corner of the window");
    wait(500ms);
    auto origin = bubble();
    ASSERT_TRUE(origin);
    auto size = tw.bounds_of(ElementId("tooltip_bubble"))->size;
    EXPECT_LE(origin->x + size.width, 400 - 8);
    EXPECT_LE(origin->y + size.height, 300 - 8);

    host.update(app, [](TooltipHost& h, TooltipHostContext& cx) { h.clear_tooltip(cx); });
    tw.draw();
    EXPECT_FALSE(bubble());
    EXPECT_FALSE(host.read(app).hovered_text);
}
