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
