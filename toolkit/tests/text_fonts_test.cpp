#include "toolkit/tests/text_fixture.h"

#include <algorithm>

namespace toolkit {
namespace {

using testing::shared_text_engine;

TEST(TextFonts, BundledFilesAreTheFifteenFontsInOrder)
{
    auto const files = bundled_font_files();
    ASSERT_EQ(files.size(), 15u);
    EXPECT_EQ(files[0].name, "FiraCode-Regular.ttf");
    EXPECT_EQ(files[5].name, "IBMPlexSans-SemiBold.ttf");
    EXPECT_EQ(files[14].name, "Lilex-BoldItalic.ttf");
    for (auto const& file : files)
        EXPECT_GT(file.bytes.size(), 10000u) << file.name;
}

TEST(TextFonts, NamesIncludeBundledFamiliesAndTheSystemAlias)
{
    auto const names = shared_text_engine().all_font_names();
    for (char const* expected : { "Fira Code", "IBM Plex Sans", "IBM Plex Sans SmBld", "Lilex", ".SystemUIFont", "DejaVu Sans" })
        EXPECT_TRUE(std::ranges::find(names, expected) != names.end()) << expected;
    EXPECT_TRUE(std::ranges::is_sorted(names));
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

TEST(TextFonts, FamiliesResolveToTheNearestWeightAndStyle)
{
    auto& ts = shared_text_engine();
    struct Case {
        Font font;
        char const* family;
        float weight;
        FontStyle style;
    };
    Font semibold_name = font("IBM Plex Sans SmBld");
    Font plex_bold_italic = font("IBM Plex Sans").bold().italic();
    Font lilex_semibold = font("Lilex");
    lilex_semibold.weight = FontWeight::semibold();
    Font lilex_heavy = font("Lilex");
    lilex_heavy.weight = FontWeight::black();
    Case const cases[] = {
        { font("Fira Code"), "Fira Code", 400, FontStyle::Normal },
        { semibold_name, "IBM Plex Sans", 600, FontStyle::Normal },
        { plex_bold_italic, "IBM Plex Sans", 700, FontStyle::Italic },
        { lilex_semibold, "Lilex", 600, FontStyle::Normal },
        { lilex_heavy, "Lilex", 700, FontStyle::Normal },
        { font("lilex"), "Lilex", 400, FontStyle::Normal },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.font.family);
        FontId const id = ts.resolve_font(c.font);
        EXPECT_EQ(ts.family_of(id), c.family);
        auto const m = ts.metrics(id);
        EXPECT_GT(m.ascent, 0);
        EXPECT_LT(m.descent, 0);
        EXPECT_GT(m.cap_height, 0);
    }
}

TEST(TextFonts, SystemAliasAndUnknownFamiliesResolveToInstalledFaces)
{
    auto& ts = shared_text_engine();
    std::string const system_family = ts.system_ui_font_family();
    EXPECT_FALSE(system_family.empty());
    EXPECT_EQ(ts.family_of(ts.resolve_font(font(system_ui_font_family))), system_family);

    Font missing = font("No Such Family 123");
    missing.fallbacks = { "Lilex" };
    EXPECT_EQ(ts.family_of(ts.resolve_font(missing)), "Lilex");
    // Without fallbacks an unknown family still draws with some face.
    EXPECT_TRUE(ts.advance(ts.resolve_font(font("No Such Family 123")), 16, 'a').has_value());
}

TEST(TextFonts, MetricsAndTheTerminalCell)
{
    auto& ts = shared_text_engine();
    FontId const lilex = ts.resolve_font(font("Lilex"));
    float const m = ts.em_advance(lilex, 20);
    EXPECT_GT(m, 5);
    // A monospace face: every ASCII letter has the cell's advance.
    EXPECT_FLOAT_EQ(*ts.advance(lilex, 20, 'i'), m);
    EXPECT_FLOAT_EQ(*ts.advance(lilex, 20, 'W'), m);
    EXPECT_GT(ts.ascent(lilex, 20), ts.metrics(lilex).cap_height_px(20));
    EXPECT_GT(ts.descent(lilex, 20), 0);
    EXPECT_FALSE(ts.advance(lilex, 20, U'中').has_value());
}

TEST(TextFonts, MissingGlyphsFallBackToSystemFontsInsteadOfABox)
{
    auto& ts = shared_text_engine();
    FontId const lilex = ts.resolve_font(font("Lilex"));
    struct Case {
        char const* text;
        bool emoji;
    };
    Case const cases[] = { { "中文", false }, { "مرحبا", false }, { "😀", true }, { "Ж", false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        std::string const text = c.text;
        FontRun const runs[] = { { text.size(), lilex } };
        auto const layout = ts.layout_line(text, 16, runs);
        ASSERT_FALSE(layout->runs.empty());
        for (auto const& run : layout->runs) {
            EXPECT_NE(run.font_id, lilex);
            for (auto const& glyph : run.glyphs) {
                EXPECT_NE(glyph.id, 0u) << "notdef glyph";
                EXPECT_EQ(glyph.is_emoji, c.emoji);
            }
        }
        EXPECT_GT(layout->width, 0);
    }
}

TEST(TextFonts, RasterisesGrayscaleWithSubpixelVariantsAndColourEmoji)
{
    auto& ts = shared_text_engine();
    FontId const plex = ts.resolve_font(font("IBM Plex Sans"));
    std::string const text = "A";
    FontRun const runs[] = { { 1, plex } };
    auto const glyph = ts.layout_line(text, 16, runs)->runs[0].glyphs[0];
    RenderGlyphParams params { plex, glyph.id, 16, 0, 2.0f, false };
    auto a = ts.rasterize_glyph(params);
    ASSERT_TRUE(a.has_value()) << a.error().display_text();
    EXPECT_EQ(a->format, GlyphFormat::Alpha8);
    EXPECT_GT(a->width, 10);
    EXPECT_LT(a->top, 0);
    EXPECT_TRUE(std::ranges::any_of(a->pixels, [](uint8_t p) { return p > 200; }));
    params.subpixel_variant = 2;
    auto b = ts.rasterize_glyph(params);
    ASSERT_TRUE(b.has_value());
    EXPECT_NE(a->pixels, b->pixels);
    auto bounds = ts.raster_bounds(params);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(bounds->width, b->width);
    EXPECT_TRUE(bounds->pixels.empty());

    std::string const emoji = "😀";
    FontRun const emoji_runs[] = { { emoji.size(), plex } };
    auto const layout = ts.layout_line(emoji, 16, emoji_runs);
    auto const& run = layout->runs.at(0);
    auto colour = ts.rasterize_glyph({ run.font_id, run.glyphs[0].id, 16, 0, 1.0f, true });
    ASSERT_TRUE(colour.has_value()) << colour.error().display_text();
    EXPECT_EQ(colour->format, GlyphFormat::Bgra8Premultiplied);
    EXPECT_NEAR(colour->width, 19, 4); // scaled from the bitmap strike to the size asked for
    EXPECT_EQ(colour->pixels.size(), size_t(colour->width) * size_t(colour->height) * 4);
}

TEST(TextFonts, AddingSomethingThatIsNotAFontFails)
{
    TextEngine ts;
    static std::byte const junk[64] = {};
    std::span<std::byte const> const fonts[] = { junk };
    auto result = ts.add_fonts(fonts);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().display_text().find("font 1 of 1 is not a font file") != std::string::npos, true)
        << result.error().display_text();
}

}
}
