#include "toolkit/tests/text_fixture.h"

#include "toolkit/text/glyph_atlas.h"

namespace toolkit {
namespace {

using testing::run_of;
using testing::shared_text_engine;

// Collects what a shaped line paints.
struct RecordingPainter : TextPainter {
    std::vector<GlyphPaint> glyphs;
    int rects = 0;
    int underlines = 0;
    void paint_glyph(GlyphPaint const& glyph) override { glyphs.push_back(glyph); }
    void paint_rect(float, float, float, float, TextColor) override { ++rects; }
    void paint_underline(float, float, float, TextUnderline const&, TextColor) override { ++underlines; }
};

TEST(GlyphAtlas, PaintedLinesBecomeSpritesInTheRightAtlas)
{
    auto& ts = shared_text_engine();
    std::string const text = "Hi 😀";
    TextRun runs[] = { run_of(3, font("IBM Plex Sans")), run_of(text.size() - 3, font("IBM Plex Sans")) };
    runs[0].underline = TextUnderline {};
    runs[1].background_color = TextColor::rgb(0xffee00);
    auto const line = ts.shape_line(text, 16, runs);
    RecordingPainter painter;
    line.paint_background({ 10, 20 }, 24, painter);
    EXPECT_EQ(painter.rects, 1);
    line.paint({ 10, 20 }, 24, painter);
    EXPECT_EQ(painter.underlines, 1);
    ASSERT_EQ(painter.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(painter.glyphs[0].x, 10);

    GlyphAtlas atlas(ts, 256);
    auto const h = atlas.sprite_for(painter.glyphs[0], 2.0f);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->atlas, AtlasPageKind::Monochrome);
    EXPECT_FALSE(atlas.sprite_for(painter.glyphs[2], 2.0f).has_value()); // a space has no image
    auto const emoji = atlas.sprite_for(painter.glyphs[3], 2.0f);
    ASSERT_TRUE(emoji.has_value());
    EXPECT_EQ(emoji->atlas, AtlasPageKind::Polychrome);
    EXPECT_EQ(atlas.sprite_for(painter.glyphs[0], 2.0f)->tile, h->tile);

    // A quarter pixel further right is another image; a whole pixel is the same one.
    GlyphPaint shifted = painter.glyphs[0];
    shifted.x += 0.125f; // 0.25 device px at scale 2
    auto const variant = atlas.sprite_for(shifted, 2.0f);
    EXPECT_NE(variant->tile, h->tile);
    shifted.x = painter.glyphs[0].x + 1.0f;
    auto const moved = atlas.sprite_for(shifted, 2.0f);
    EXPECT_EQ(moved->tile, h->tile);
    EXPECT_FLOAT_EQ(moved->x, h->x + 2.0f);
    EXPECT_EQ(atlas.cached_glyph_count(), 4u);
}

}
}
