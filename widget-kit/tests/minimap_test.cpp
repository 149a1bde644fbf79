#include "widget-kit/kit/minimap.h"

#include "toolkit/element/div.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace widget_kit;
using namespace toolkit;

namespace {

using K = MinimapRowKind;

std::vector<MinimapPaint::Rect> bands(MinimapPaint const& paint) { return { paint.rects.begin() + 2, paint.rects.end() }; }

}

TEST(Minimap, RowsBecomeBandsAtTheirProportionalHeight)
{
    auto theme = AppTheme::default_dark();
    Bounds column { { 10, 0 }, { 20, 40 } };
    auto paint = minimap_paint(column, { K::Added, K::Added, K::Plain, K::Danger }, theme, std::nullopt);
    auto b = bands(paint);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].bounds, (Bounds { { 10, 0 }, { 20, 20 } }));
    EXPECT_EQ(b[0].color, theme.diff.added.foreground.with_alpha(0.85f));
    EXPECT_EQ(b[1].bounds, (Bounds { { 10, 30 }, { 20, 10 } }));
    EXPECT_EQ(b[1].color, theme.status.danger.foreground.with_alpha(0.85f));

    // 10,000 rows in 500 px: one marked row is still a 1 px band at its place.
    std::vector<K> many(10'000, K::Plain);
    many[5000] = K::Accent;
    b = bands(minimap_paint({ { 0, 0 }, { 20, 500 } }, many, theme, std::nullopt));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FLOAT_EQ(b[0].bounds.origin.y, 250);
    EXPECT_EQ(b[0].bounds.size.height, 1);
}

TEST(Minimap, TheViewportBox)
{
    auto theme = AppTheme::default_dark();
    Bounds column { { 0, 0 }, { 20, 200 } };
    // Nothing to scroll: no box.
    EXPECT_TRUE(bands(minimap_paint(column, {}, theme, std::pair { 0.0f, 0.0f })).empty());
    auto top = bands(minimap_paint(column, {}, theme, std::pair { 600.0f, 0.0f }));
    ASSERT_EQ(top.size(), 5u);
    EXPECT_EQ(top[0].bounds, (Bounds { { 0, 0 }, { 20, 50 } }));
    auto end = bands(minimap_paint(column, {}, theme, std::pair { 600.0f, -600.0f }));
    EXPECT_EQ(end[0].bounds, (Bounds { { 0, 150 }, { 20, 50 } }));
}

TEST(Minimap, PressesAndDragsAskTheOwnerToJump)
{
    HeadlessPlatform platform;
    App app { platform };
    std::vector<float> jumps;
    bool with_callback = true;
    auto tw = open_test_window(app, { 200, 200 }, [&](Window&, Context<FunctionView>&) {
        MinimapColumn column;
        column.rows = std::make_shared<std::vector<K> const>(std::vector<K> { K::Added, K::Plain });
        if (with_callback)
            column = std::move(column).on_jump([&](float f, Window&, App&) { jumps.push_back(f); });
        return into_any(div().size_full().flex_row().child(div().flex_1()).child(std::move(column).render(AppTheme::default_dark())));
    });
    auto bounds = tw.bounds_of(ElementId("minimap"));
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->size, (Size { 20, 200 }));
    // The bottom edge is outside; a press inside, then a drag below the column.
    tw.mouse_down({ 190, 200 });
    tw.mouse_up({ 190, 200 });
    EXPECT_TRUE(jumps.empty());
    tw.mouse_down({ 190, 50 });
    tw.mouse_move({ 150, 100 });
    tw.mouse_move({ 150, 400 });
    tw.mouse_up({ 150, 400 });
    tw.mouse_move({ 190, 10 });
    EXPECT_EQ(jumps, (std::vector<float> { 0.25f, 0.5f, 1.0f }));

    // Without a callback the column ignores the pointer.
    with_callback = false;
    tw.window().refresh();
    tw.draw();
    tw.click({ 190, 50 });
    EXPECT_EQ(jumps.size(), 3u);
}
