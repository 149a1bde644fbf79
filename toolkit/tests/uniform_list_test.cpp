#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

struct UniformListFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    UniformListScrollHandle scroll;
    std::vector<ItemRange> rendered;

    TestWindow open_list(size_t count)
    {
        auto handle = open_function_window(app, { 300, 200 }, [this, count](Window&, Context<FunctionView>&) {
            return into_any(div().size_full().child(
                uniform_list("rows", count, [this](ItemRange range, Window&, App&) {
                    rendered.push_back(range);
                    std::vector<AnyElement> rows;
                    for (size_t i = range.start; i < range.end; ++i)
                        rows.push_back(into_any(div().id(ElementId("row", i)).h(px(20))));
                    return rows;
                }).size_full().track_scroll(scroll)));
        });
        EXPECT_TRUE(handle.has_value());
        return TestWindow(app, handle->id);
    }
};

}

TEST_F(UniformListFixture, MillionRowsLayOutOnlyTheVisibleRows)
{
    auto tw = open_list(1'000'000);
    tw.draw();
    EXPECT_EQ(scroll.item_height(), 20);
    EXPECT_EQ(scroll.last_content().height, 20'000'000);
    EXPECT_EQ(scroll.visible_range(), (ItemRange { 0, 10 }));
    // The measuring row plus the ten in view: nothing else was built.
    for (auto const& r : rendered)
        EXPECT_LE(r.size(), 10u);
    EXPECT_EQ(tw.all_element_bounds(ElementId("row", 9)).size(), 1u);
    EXPECT_TRUE(tw.all_element_bounds(ElementId("row", 10)).empty());
    EXPECT_EQ(tw.bounds_of(ElementId("row", 3)), (Bounds { { 0, 60 }, { 300, 20 } }));
}

TEST_F(UniformListFixture, ScrollsToAnItemCentredOrNearest)
{
    auto tw = open_list(1'000'000);
    tw.draw();
    scroll.scroll_to_item(500'000, ScrollStrategy::Center);
    tw.window().mark_dirty();
    tw.draw();
    // Row 500000 spans 10,000,000..10,000,020; its middle sits at the viewport's middle.
    EXPECT_EQ(scroll.offset(), -(10'000'010.f - 100.f));
    auto row = tw.bounds_of(ElementId("row", 500'000));
    ASSERT_TRUE(row.has_value());
    EXPECT_NEAR(row->origin.y + 10, 100, 0.5);

    scroll.scroll_to_item(0, ScrollStrategy::Nearest);
    tw.window().mark_dirty();
    tw.draw();
    EXPECT_EQ(scroll.offset(), 0);
    // Already in view: nearest does not move.
    scroll.scroll_to_item(5, ScrollStrategy::Nearest);
    tw.window().mark_dirty();
    tw.draw();
    EXPECT_EQ(scroll.offset(), 0);
    // Past the end: the last item, bottom-aligned.
    scroll.scroll_to_item(5'000'000, ScrollStrategy::Nearest);
    tw.window().mark_dirty();
    tw.draw();
    EXPECT_EQ(scroll.offset(), -scroll.max_offset());
    EXPECT_EQ(scroll.visible_range().end, 1'000'000u);
}

TEST_F(UniformListFixture, WheelScrollsWithinBounds)
{
    auto tw = open_list(100);
    tw.draw();
    tw.scroll({ 50, 50 }, { 0, -45 });
    tw.draw();
    EXPECT_EQ(scroll.offset(), -45);
    EXPECT_EQ(scroll.visible_range(), (ItemRange { 2, 13 }));
    EXPECT_EQ(tw.bounds_of(ElementId("row", 2))->origin.y, -5);
    tw.scroll({ 50, 50 }, { 0, 1e6f });
    tw.draw();
    EXPECT_EQ(scroll.offset(), 0);
    tw.scroll({ 50, 50 }, { 0, -1e6f });
    tw.draw();
    EXPECT_EQ(scroll.offset(), -(2000.f - 200.f));
}

TEST_F(UniformListFixture, EmptyListDrawsNothing)
{
    auto tw = open_list(0);
    tw.draw();
    EXPECT_EQ(scroll.visible_range().size(), 0u);
    EXPECT_TRUE(rendered.empty());
}
