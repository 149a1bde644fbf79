// Element tooltips: the standard bubble after the window's hover delay, its
// dismissal by a press and its suppression while a popover is open; key caps.

#include "ui/view/components/shortcut_keys.h"
#include "ui/view/tooltip.h"

#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;
using namespace std::chrono_literals;

namespace {

struct TooltipBubbleTest : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    widget_kit::AppTheme theme = widget_kit::AppTheme::default_dark();
    TestWindow tw = open_test_window(app, { 400, 300 }, [this](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(quillmere_tooltip_with_keys(div().id("target").size(px(40)).bg(Rgba::rgb(0x336699)),
            "Commit", "Ctrl+Enter", theme)));
    });

    bool shows(std::string_view text)
    {
        tw.draw();
        auto const& texts = tw.window().scene().texts();
        return std::any_of(texts.begin(), texts.end(), [&](auto const& t) { return t.text == text; });
    }
};

}

TEST(ShortcutKeys, OneCapPerLabel)
{
    auto theme = widget_kit::AppTheme::default_dark();
    HeadlessPlatform platform;
    App app { platform };
    struct Case {
        char const* keys;
        std::vector<std::string> caps;
    };
    Case const cases[] = { { "Ctrl+Shift+P", { "Ctrl", "Shift", "P" } }, { "Ctrl++", { "Ctrl", "", "" } }, { "", { "" } } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keys);
        auto tw = open_test_window(app, { 400, 100 }, [&](Window&, Context<FunctionView>&) {
            return into_any(div().child(div().id("caps").child(shortcut_keys(c.keys, theme, 2.0f))));
        });
        std::vector<std::string> drawn;
        for (auto const& t : tw.window().scene().texts())
            drawn.push_back(t.text);
        std::erase(drawn, "");
        std::vector<std::string> expected = c.caps;
        std::erase(expected, "");
        EXPECT_EQ(drawn, expected);
        // Caps are 22 px high at scale 1: 44 at the largest scale.
        EXPECT_EQ(tw.bounds_of(ElementId("caps"))->size.height, 44);
    }
}

TEST_F(TooltipBubbleTest, ShowsAfterTheHoverDelayAndEmptiesOnAPress)
{
    tw.mouse_move({ 20, 20 });
    EXPECT_FALSE(shows("Commit"));
    tw.advance_clock(1s);
    EXPECT_TRUE(shows("Commit"));
    EXPECT_TRUE(shows("Ctrl"));
    EXPECT_TRUE(shows("Enter"));

    // A press anywhere dismisses the bubble for good.
    dismiss_tooltips(app);
    app.run_until_parked();
    EXPECT_FALSE(shows("Commit"));
    tw.mouse_move({ 21, 20 });
    EXPECT_FALSE(shows("Commit"));

    // Shown again only after the pointer leaves and rests once more.
    tw.mouse_move({ 300, 200 });
    tw.mouse_move({ 20, 20 });
    tw.advance_clock(1s);
    EXPECT_TRUE(shows("Commit"));
}

TEST_F(TooltipBubbleTest, AnOpenPopoverSuppressesBubblesUntilItCloses)
{
    size_t notified = 0;
    auto counting = app.observe_global<TooltipOverlaySuppression>([&](App&) { ++notified; });
    set_tooltips_suppressed_by_overlay(false, app);
    app.run_until_parked();
    EXPECT_FALSE(app.has_global<TooltipOverlaySuppression>());
    EXPECT_EQ(notified, 0u);

    tw.mouse_move({ 20, 20 });
    tw.advance_clock(1s);
    EXPECT_TRUE(shows("Commit"));
    set_tooltips_suppressed_by_overlay(true, app);
    set_tooltips_suppressed_by_overlay(true, app);
    app.run_until_parked();
    EXPECT_EQ(notified, 1u);
    EXPECT_FALSE(shows("Commit"));
    set_tooltips_suppressed_by_overlay(false, app);
    app.run_until_parked();
    EXPECT_TRUE(shows("Commit"));
}
