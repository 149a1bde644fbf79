#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

struct DraggedFile {
    std::string path;
};

struct DragFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    std::vector<std::string> log;
    int moves_heard = 0;
    Bounds move_bounds;

    TestWindow open()
    {
        auto handle = open_function_window(app, { 400, 300 }, [this](Window&, Context<FunctionView>&) {
            return into_any(div().size_full().flex_row()
                    .child(div().id("source").w(px(100)).h(px(100))
                               .on_drag(DraggedFile { "src/main.cpp" }, std::function<AnyElement(DraggedFile const&, Window&, App&)>([](DraggedFile const&, Window&, App&) {
                                   return into_any(div().id("ghost").size(px(1)));
                               })))
                    .child(div().id("panel").w(px(200)).h(px(200))
                               .on_drop<DraggedFile>([this](DraggedFile const& f, Window&, App&) { log.push_back("panel " + f.path); })
                               .on_drag_move<DraggedFile>([this](DragMoveEvent<DraggedFile> const& e, Window&, App&) {
                                   ++moves_heard;
                                   move_bounds = e.bounds;
                               })
                               .child(div().id("folder").w(px(50)).h(px(50))
                                          .on_drop<DraggedFile>([this](DraggedFile const& f, Window&, App&) { log.push_back("folder " + f.path); }))
                               .child(div().id("locked").w(px(50)).h(px(50))
                                          .can_drop([](ActiveDrag const&, Window&, App&) { return false; })
                                          .on_drop<DraggedFile>([this](DraggedFile const&, Window&, App&) { log.push_back("locked"); }))));
        });
        EXPECT_TRUE(handle.has_value());
        return TestWindow(app, handle->id);
    }
};

}

TEST_F(DragFixture, DropGoesToTheInnermostAcceptingBox)
{
    auto tw = open();
    tw.mouse_down({ 50, 50 });
    tw.mouse_move({ 51, 51 });
    EXPECT_FALSE(is_drag_active(app));
    tw.mouse_move({ 120, 20 });
    ASSERT_TRUE(is_drag_active(app));
    // The drag image follows the pointer.
    EXPECT_EQ(tw.bounds_of("ghost"), (Bounds { { 128, 28 }, { 1, 1 } }));
    EXPECT_GT(moves_heard, 0);
    EXPECT_EQ(move_bounds, (Bounds { { 100, 0 }, { 200, 200 } }));
    tw.mouse_up({ 120, 20 });
    EXPECT_EQ(log, (std::vector<std::string> { "folder src/main.cpp" }));
    EXPECT_FALSE(is_drag_active(app));
    tw.draw();
    EXPECT_FALSE(tw.bounds_of("ghost").has_value());
}

TEST_F(DragFixture, RefusedDropFallsThroughAndAReleaseElsewhereDropsNothing)
{
    auto tw = open();
    tw.mouse_down({ 50, 50 });
    tw.mouse_move({ 170, 20 });
    tw.mouse_up({ 170, 20 });
    EXPECT_EQ(log, (std::vector<std::string> { "panel src/main.cpp" }));

    log.clear();
    tw.mouse_down({ 50, 50 });
    tw.mouse_move({ 350, 250 });
    EXPECT_TRUE(is_drag_active(app));
    tw.mouse_up({ 350, 250 });
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(is_drag_active(app));
}

TEST_F(DragFixture, DesktopFileDropReachesTheBoxUnderThePointer)
{
    std::vector<std::string> received;
    auto handle = open_function_window(app, { 400, 300 }, [&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().flex_row()
                .child(div().id("left").w(px(100)).h(px(100)))
                .child(div().id("target").w(px(100)).h(px(100)).on_drop<ExternalPaths>([&](ExternalPaths const& p, Window&, App&) {
                    received = p.paths;
                })));
    });
    ASSERT_TRUE(handle.has_value());
    TestWindow tw(app, handle->id);
    tw.draw();
    tw.window().dispatch_file_drop({ "/tmp/a.patch" }, { 50, 50 });
    EXPECT_TRUE(received.empty());
    tw.window().dispatch_file_drop({ "/tmp/a.patch", "/tmp/b b.png" }, { 150, 50 });
    EXPECT_EQ(received, (std::vector<std::string> { "/tmp/a.patch", "/tmp/b b.png" }));
    EXPECT_FALSE(is_drag_active(app));
}

TEST_F(DragFixture, ADragSetsTheCursorOfTheWholeWindow)
{
    auto tw = open_test_window(app, { 400, 300 }, [&](Window&, Context<FunctionView>&) {
        auto image = std::function<AnyElement(DraggedFile const&, Window&, App&)>([](DraggedFile const&, Window&, App&) {
            return into_any(div().size(px(1)));
        });
        return into_any(div().size_full().flex_row()
                .child(div().id("plain").w(px(50)).h(px(50)).on_drag(DraggedFile { "a" }, image))
                .child(div().id("resizer").w(px(50)).h(px(50)).drag_cursor(CursorStyle::ResizeLeftRight).on_drag(DraggedFile { "b" }, image))
                .child(div().id("button").w(px(50)).h(px(50)).cursor_pointer()));
    });
    struct Case {
        char const* source;
        Point press;
        CursorStyle during;
    };
    Case const cases[] = {
        { "plain", { 25, 25 }, CursorStyle::Arrow },
        { "resizer", { 75, 25 }, CursorStyle::ResizeLeftRight },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.source);
        tw.mouse_move({ 125, 25 });
        EXPECT_EQ(tw.platform_window().cursor(), CursorStyle::PointingHand);
        tw.mouse_down(c.press);
        tw.mouse_move({ c.press.x + 10, c.press.y });
        // Over the button the drag's cursor stays, and outside every box too.
        tw.mouse_move({ 125, 25 });
        EXPECT_EQ(tw.platform_window().cursor(), c.during);
        tw.mouse_move({ 300, 200 });
        EXPECT_EQ(tw.platform_window().cursor(), c.during);
        tw.mouse_up({ 125, 25 });
        EXPECT_EQ(tw.platform_window().cursor(), CursorStyle::PointingHand);
    }
}

TEST_F(DragFixture, ADesktopDropIsHeardAsADragMoveAtTheDropPointFirst)
{
    std::vector<std::string> events;
    auto tw = open_test_window(app, { 400, 300 }, [&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().flex_col()
                .child(div().id("tabs").h(px(40)).w_full()
                           .on_drag_move<ExternalPaths>([&](DragMoveEvent<ExternalPaths> const& e, Window&, App&) {
                               bool over = e.bounds.contains(e.position);
                               events.push_back(std::string(over ? "over " : "away ") + std::to_string(e.payload.paths.size()));
                           })
                           .on_drop<ExternalPaths>([&](ExternalPaths const& p, Window&, App&) { events.push_back("drop " + p.paths.front()); })));
    });
    tw.window().dispatch_file_drop({ "/home/me/repo" }, { 100, 20 });
    tw.window().dispatch_file_drop({ "/home/me/a", "/home/me/b" }, { 100, 200 });
    EXPECT_EQ(events, (std::vector<std::string> { "over 1", "drop /home/me/repo", "away 2" }));
    EXPECT_FALSE(is_drag_active(app));
}
