#include "toolkit/render/batch_plan.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

ContentMask everywhere() { return { { { -1e6f, -1e6f }, { 2e6f, 2e6f } } }; }

Quad quad_at(float x, float y, float w = 10, float h = 10)
{
    Quad q;
    q.bounds = { { x, y }, { w, h } };
    q.mask = everywhere();
    q.background = Background::solid(Rgba::black());
    return q;
}

MonochromeSprite glyph_at(float x, float y, uint32_t page = 0)
{
    MonochromeSprite s;
    s.bounds = { { x, y }, { 8, 12 } };
    s.mask = everywhere();
    s.tile.page = page;
    return s;
}

}

TEST(BatchPlan, RowsOfBackgroundsAndGlyphsDrawInTwoBatches)
{
    // A window of 24px rows painted as a list paints them: each row's
    // background, then its text on it. Rows do not overlap each other, so all
    // backgrounds go first, then all glyphs.
    Scene scene;
    for (int row = 0; row < 33; ++row) {
        scene.insert(quad_at(0, float(row) * 24, 1200, 24));
        for (int g = 0; g < 60; ++g)
            scene.insert(glyph_at(4 + float(g) * 9, float(row) * 24 + 6));
    }
    scene.finish();
    auto batches = plan_batches(scene);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], (Batch { PrimitiveKind::Quad, 0, 33 }));
    EXPECT_EQ(batches[1], (Batch { PrimitiveKind::MonochromeSprite, 0, 33 * 60 }));
}

TEST(BatchPlan, OverlapKeepsPaintOrder)
{
    // A card, text on it, and a menu quad above both: the menu comes last.
    Scene scene;
    scene.insert(quad_at(0, 0, 100, 100));
    scene.insert(glyph_at(10, 10));
    scene.insert(quad_at(5, 5, 50, 50));
    Shadow shadow;
    shadow.bounds = { { 200, 200 }, { 20, 20 } };
    shadow.mask = everywhere();
    scene.insert(shadow);
    scene.finish();
    auto batches = plan_batches(scene);
    ASSERT_EQ(batches.size(), 4u);
    // The shadow overlaps nothing: it shares the first order and, sitting
    // under boxes, goes first among equals.
    EXPECT_EQ(batches[0], (Batch { PrimitiveKind::Shadow, 0, 1 }));
    EXPECT_EQ(batches[1], (Batch { PrimitiveKind::Quad, 0, 1 }));
    EXPECT_EQ(batches[2], (Batch { PrimitiveKind::MonochromeSprite, 0, 1 }));
    EXPECT_EQ(batches[3], (Batch { PrimitiveKind::Quad, 1, 2 }));
}

TEST(BatchPlan, SpritesSplitByTexture)
{
    Scene scene;
    scene.insert(glyph_at(0, 0, 0));
    scene.insert(glyph_at(20, 0, 0));
    scene.insert(glyph_at(40, 0, 1));
    scene.finish();
    auto batches = plan_batches(scene);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], (Batch { PrimitiveKind::MonochromeSprite, 0, 2 }));
    EXPECT_EQ(batches[1], (Batch { PrimitiveKind::MonochromeSprite, 2, 3 }));
}
