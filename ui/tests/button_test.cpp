#include "ui/view/components/button.h"
#include "ui/view/components/modal.h"

#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;
using widget_kit::AppTheme;

namespace {

AppTheme light() { return *AppTheme::from_key("quillmere_light"); }
AppTheme dark() { return AppTheme::default_dark(); }

struct ButtonTest : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };

    /// The bounds of a button drawn alone in a window.
    Bounds drawn(std::function<Div()> make)
    {
        auto tw = open_test_window(app, { 600, 200 }, [&](Window&, Context<FunctionView>&) {
            return into_any(div().size_full().flex_row().items_start().child(make()));
        });
        return tw.bounds_of(ElementId("b")).value_or(Bounds {});
    }
};

}

TEST(ButtonLabels, ShortSymbolicLabelsLookLikeIcons)
{
    struct Case {
        char const* label;
        bool icon_like;
    };
    Case const cases[] = { { "", true }, { "   ", true }, { "+", true }, { "×", true }, { "->", true }, { "…", true },
        { " + ", true }, { "A", false }, { "1", false }, { "OK", false }, { "é", false }, { "<<<", false }, { "日", false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(looks_like_icon_button(c.label), c.icon_like);
    }
}

TEST(ButtonPalettes, VariantsTakeTheirThemeRoles)
{
    auto t = light();
    auto d = dark();
    auto ghost = button_palette(d, ButtonVariant::Ghost);
    EXPECT_EQ(ghost.border.a, 0.0f);
    EXPECT_EQ(ghost.hover_border, d.foreground.secondary.with_alpha(0.45f));
    EXPECT_EQ(button_palette(t, ButtonVariant::Ghost).hover_border, t.foreground.secondary.with_alpha(0.32f));
    auto primary = button_palette(t, ButtonVariant::Primary);
    EXPECT_EQ(primary.background, t.accent.solid);
    EXPECT_EQ(primary.text, t.accent.on_solid);
    // In a light theme Danger's hover border is the danger foreground, Success keeps its border.
    EXPECT_EQ(button_palette(t, ButtonVariant::Danger).hover_border, t.status.danger.foreground);
    EXPECT_EQ(button_palette(t, ButtonVariant::Success).hover_border, t.status.success.border);
    auto filled = button_palette(t, ButtonVariant::Filled);
    EXPECT_EQ(filled.background, t.surface.raised);
    EXPECT_EQ(filled.hover_background.a, t.surface.raised.a);
    auto success_text = button_palette(d, ButtonVariant::Success).text;
    EXPECT_FLOAT_EQ(success_text.r, d.status.success.foreground.r + 0.24f * (1 - d.status.success.foreground.r));
    EXPECT_EQ(success_text.a, 1.0f);
}

TEST_F(ButtonTest, SizesFollowTheScale)
{
    // 26 px high at scale 1; the percentage form clamps to 80..200.
    EXPECT_EQ(drawn([] { return Button::new_("b", "Save").render(dark(), 1.0f); }).size.height, 26);
    EXPECT_FLOAT_EQ(drawn([] { return Button::new_("b", "Save").render_percent(dark(), 125); }).size.height, 32.5f);
    EXPECT_FLOAT_EQ(drawn([] { return Button::new_("b", "Save").render_percent(dark(), 50); }).size.height, 26 * 0.8f);
    EXPECT_FLOAT_EQ(drawn([] { return Button::new_("b", "Save").render_percent(dark(), 300); }).size.height, 52);
    EXPECT_EQ(drawn([] { return Button::new_("b", "Save").height(40).render(dark(), 2.0f); }).size.height, 40);
    // Icon-like labels take 7 px of padding on each side, words 10 px; the
    // headless text advances 0.875 rem / 2 = 7 px per character.
    EXPECT_EQ(drawn([] { return Button::new_("b", "+").render(dark(), 1.0f); }).size.width, 7 + 7 + 7 + 2);
    EXPECT_EQ(drawn([] { return Button::new_("b", "OK").render(dark(), 1.0f); }).size.width, 10 + 14 + 10 + 2);
    EXPECT_EQ(drawn([] { return Button::new_("b", "OK").borderless().render(dark(), 1.0f); }).size.width, 10 + 14 + 10);
    EXPECT_EQ(drawn([] { return Button::new_("b", "OK").full_width().render(dark(), 1.0f); }).size.width, 600);
}

TEST_F(ButtonTest, ScrimBlocksThePointerAndTakesItsAlphaFromTheAppearance)
{
    EXPECT_FLOAT_EQ(modal_scrim(light()).style().background.color.a, 0.22f);
    EXPECT_FLOAT_EQ(modal_scrim(dark()).style().background.color.a, 0.35f);
    int clicks = 0;
    auto tw = open_test_window(app, { 300, 200 }, [&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(div().id("below").size_full().on_click([&](ClickEvent const&, Window&, App&) { ++clicks; }))
                            .child(modal_scrim(dark())));
    });
    tw.click({ 150, 100 });
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(tw.bounds_of(ElementId("modal_scrim"))->size, (Size { 300, 200 }));
}
