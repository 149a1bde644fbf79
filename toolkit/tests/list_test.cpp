#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

struct ListFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };

    // Row i is 20px tall, every tenth 60px.
    TestWindow open_list(ListState state)
    {
        auto handle = open_function_window(app, { 300, 200 }, [state](Window&, Context<FunctionView>&) {
            return into_any(div().size_full().flex_col().child(list(state, [](size_t i, Window&, App&) {
                return into_any(div().id(ElementId("item", i)).h(px(i % 10 == 0 ? 60 : 20)));
            }).flex_1()));
        });
        EXPECT_TRUE(handle.has_value());
        TestWindow tw(app, handle->id);
        tw.draw();
        return tw;
    }
};

}

TEST_F(ListFixture, RowsAreMeasuredAsLaidOutAndOnlyThoseInViewAreBuilt)
{
    ListState state(1000);
    auto tw = open_list(state);
    EXPECT_EQ(tw.bounds_of(ElementId("item", 0)), (Bounds { { 0, 0 }, { 300, 60 } }));
    EXPECT_EQ(tw.bounds_of(ElementId("item", 1))->origin.y, 60);
    EXPECT_EQ(state.visible_range(), (std::pair<size_t, size_t> { 0, 8 }));
    tw.scroll({ 10, 10 }, { 0, -70 });
    EXPECT_EQ(state.scroll_top(), 70);
    EXPECT_EQ(tw.bounds_of(ElementId("item", 1))->origin.y, -10);
}

TEST_F(ListFixture, BottomAlignedListFollowsItsTail)
{
    ListState state(3, ListAlignment::Bottom);
    state.set_follow_tail(true);
    auto tw = open_list(state);
    // 60 + 20 + 20 rows held to the bottom of 200.
    EXPECT_EQ(tw.bounds_of(ElementId("item", 0))->origin.y, 100);
    state.reset(50);
    tw.window().mark_dirty();
    tw.draw();
    EXPECT_TRUE(state.is_following_tail());
    EXPECT_EQ(state.visible_range().second, 50u);
    auto last = tw.bounds_of(ElementId("item", 49));
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->bottom(), 200);
    // Scrolling up leaves the tail.
    tw.scroll({ 10, 10 }, { 0, 40 });
    EXPECT_FALSE(state.is_following_tail());
}

TEST_F(ListFixture, ScrollbarOffsetsAreNegativeAndTheEndFollowsTheTail)
{
    ListState state(100);
    EXPECT_EQ(state.scrollbar_max_offset(), 0);
    // Before the first layout a scrollbar cannot move the list.
    state.set_scrollbar_offset(-50);
    EXPECT_EQ(state.scroll_top(), 0);

    auto tw = open_list(state);
    EXPECT_EQ(state.scrollbar_max_offset(), state.content_height() - 200);
    EXPECT_GT(state.scrollbar_max_offset(), 0);

    state.set_scrollbar_offset(-70);
    tw.window().refresh();
    tw.draw();
    EXPECT_EQ(state.scrollbar_offset(), -70);
    EXPECT_EQ(tw.bounds_of(ElementId("item", 1))->origin.y, -10);
    float max = state.scrollbar_max_offset();
    // A positive offset is the top.
    state.set_scrollbar_offset(25);
    EXPECT_EQ(state.scrollbar_offset(), 0);

    // Within a pixel of the end the list sticks to its tail; dragging back
    // up lets go of it.
    state.set_scrollbar_offset(-(max - 0.5f));
    EXPECT_TRUE(state.is_following_tail());
    EXPECT_EQ(state.scrollbar_offset(), -state.scrollbar_max_offset());
    state.set_scrollbar_offset(-(max - 40));
    EXPECT_FALSE(state.is_following_tail());

    // Unless tail following is turned off.
    state.set_tail_following_enabled(false);
    state.set_scrollbar_offset(-max);
    EXPECT_FALSE(state.is_following_tail());
    EXPECT_EQ(state.scrollbar_offset(), -max);
}

TEST_F(ListFixture, ScrollbarMaximumHoldsStillWhileTheThumbIsDragged)
{
    ListState state(1000);
    auto tw = open_test_window(app, { 300, 200 }, [state](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().flex_col().child(list(state, [](size_t i, Window&, App&) {
            return into_any(div().h(px(20 + float((i * 37) % 11) * 4)));
        }).flex_1()));
    });
    // Only the first rows are measured; the rest count at their average.
    float before = state.scrollbar_max_offset();

    state.scrollbar_drag_started();
    state.set_scrollbar_offset(-before / 2);
    tw.window().refresh();
    tw.draw();
    // Rows measured in the middle change the estimate but not the maximum.
    EXPECT_NE(state.content_height() - 200, before);
    EXPECT_EQ(state.scrollbar_max_offset(), before);
    state.scrollbar_drag_ended();
    EXPECT_EQ(state.scrollbar_max_offset(), state.content_height() - 200);
}
