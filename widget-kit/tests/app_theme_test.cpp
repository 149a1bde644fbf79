#include "widget-kit/theme/app_theme.h"
#include "widget-kit/theme/theme_catalog.h"

#include <gtest/gtest.h>

using namespace widget_kit;

TEST(GraphLanePalette, SliceWrapsLanesAndAnEmptyPaletteHasOneColour)
{
    GraphLanePalette palette;
    palette.colors[0] = Rgba::rgb(0x112233);
    EXPECT_EQ(palette.as_slice().size(), 1u);
    palette.count = 3;
    EXPECT_EQ(palette.as_slice().size(), 3u);
}

TEST(GraphLanePalette, InterningSharesEqualPalettes)
{
    GraphLanePalette a;
    a.count = 2;
    a.colors[0] = Rgba::rgb(0x010203);
    a.colors[1] = Rgba::rgb(0x040506);
    GraphLanePalette b = a;
    b.colors[5] = Rgba::rgb(0xffffff); // unused slots do not matter for interning
    EXPECT_EQ(&intern_lane_palette(a), &intern_lane_palette(b));
    GraphLanePalette c = a;
    c.colors[1].r = -0.0f + 0.5f;
    EXPECT_NE(&intern_lane_palette(a), &intern_lane_palette(c));
}

TEST(AppTheme, EqualityComparesPalettesByContentAndOptionalColours)
{
    AppTheme a = AppTheme::default_dark();
    AppTheme b = a;
    GraphLanePalette copy = *a.graph_lane_palette;
    b.graph_lane_palette = &copy;
    EXPECT_TRUE(AppTheme::eq(a, b));
    b.syntax.variable = Rgba::rgb(0x123456);
    EXPECT_FALSE(AppTheme::eq(a, b));
    AppTheme c = a;
    c.radii.control += 1;
    EXPECT_FALSE(AppTheme::eq(a, c));
}

TEST(AppTheme, ShadowsUseTheAppearanceAndIgnoreTheStoredAlpha)
{
    AppTheme dark = AppTheme::default_dark();
    dark.shadow = Rgba { 0, 0, 0, 0.5f };
    auto modal = shadow_modal(dark);
    ASSERT_EQ(modal.size(), 2u);
    EXPECT_FLOAT_EQ(modal[0].color.a, 0.30f);
    EXPECT_FLOAT_EQ(modal[1].color.a, 0.32f);
    EXPECT_EQ(modal[1].offset, (toolkit::Point { 0, 16 }));
    EXPECT_EQ(modal[1].blur_radius, 40);
    EXPECT_FLOAT_EQ(shadow_popover(dark)[0].color.a, 0.22f);

    AppTheme light = AppTheme::default_for_appearance(toolkit::WindowAppearance::Light);
    EXPECT_FLOAT_EQ(shadow_modal(light)[0].color.a, 0.18f);
    EXPECT_FLOAT_EQ(shadow_modal(light)[1].color.a, 0.192f);
    EXPECT_FLOAT_EQ(shadow_popover(light)[0].color.a, 0.11f);
}

TEST(AppTheme, HistoricalSurfaceIsTintedTowardViolet)
{
    auto dark = historical_surface_bg(ThemeAppearance::Dark, Rgba { 0, 0, 0, 1 });
    EXPECT_NEAR(dark.r, 0.0655, 1e-4);
    EXPECT_NEAR(dark.g, 0.0545, 1e-4);
    EXPECT_NEAR(dark.b, 0.0980, 1e-4);
    auto light = historical_surface_bg(ThemeAppearance::Light, Rgba { 1, 1, 1, 0.5f });
    EXPECT_NEAR(light.r, 0.9743, 1e-4);
    EXPECT_NEAR(light.g, 0.9614, 1e-4);
    EXPECT_NEAR(light.b, 0.9965, 1e-4);
    EXPECT_EQ(light.a, 0.5f);
}
