#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {

struct InputFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    std::vector<std::string> log;

    TestWindow open(std::function<AnyElement(Window&, Context<FunctionView>&)> fn)
    {
        return open_test_window(app, { 400, 300 }, std::move(fn));
    }
};

}

TEST_F(InputFixture, ModifierChangesReachTheFocusPathInnermostFirst)
{
    FocusHandle terminal, elsewhere;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().id("pane").size_full().flex_col()
                .on_modifiers_changed([&](ModifiersChangedEvent const& e, Window&, App&) {
                    log.push_back(e.modifiers.control ? "pane ctrl" : "pane none");
                })
                .child(div().id("terminal").h(px(100)).track_focus(terminal)
                           .on_modifiers_changed([&](ModifiersChangedEvent const& e, Window& w, App&) {
                               // Hover over links follows Control at the pointer.
                               log.push_back(std::string(e.modifiers.control ? "terminal ctrl at " : "terminal none at ")
                                   + std::to_string(int(w.mouse_position().x)));
                           }))
                .child(div().id("other").h(px(100)).track_focus(elsewhere)));
    });
    tw.window().focus(terminal);
    tw.mouse_move({ 40, 50 });
    tw.set_modifiers({ .control = true });
    tw.set_modifiers({ .control = true });
    tw.set_modifiers({});
    EXPECT_EQ(log, (std::vector<std::string> { "terminal ctrl at 40", "pane ctrl", "terminal none at 40", "pane none" }));
    EXPECT_EQ(tw.window().modifiers(), Modifiers {});

    // Focus elsewhere: the terminal hears nothing, its parent still does.
    log.clear();
    tw.window().focus(elsewhere);
    tw.set_modifiers({ .shift = true });
    EXPECT_EQ(log, (std::vector<std::string> { "pane none" }));
}

TEST_F(InputFixture, AStoppedModifierChangeGoesNoFurther)
{
    FocusHandle inner;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full()
                .on_modifiers_changed([&](ModifiersChangedEvent const&, Window&, App&) { log.push_back("outer"); })
                .child(div().h(px(10)).track_focus(inner).on_modifiers_changed([&](ModifiersChangedEvent const&, Window& w, App&) {
                    log.push_back("inner");
                    w.keys().stop_propagation();
                })));
    });
    tw.window().focus(inner);
    tw.draw();
    EXPECT_TRUE(tw.window().dispatch_modifiers_changed({ .alt = true }));
    EXPECT_EQ(log, (std::vector<std::string> { "inner" }));
}

TEST_F(InputFixture, FocusReturnsToWhatHadItWhenAnOverlayCloses)
{
    // A list with focus opens a menu that takes focus; closing the menu
    // gives focus back, unless the list was dropped meanwhile.
    std::optional<FocusHandle> list = FocusHandle {};
    FocusHandle menu;
    bool menu_open = false;
    FocusRestore restore;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        auto root = div().size_full().flex_col();
        if (list)
            root.add_child(div().id("list").h(px(100)).track_focus(*list));
        if (menu_open)
            root.add_child(div().id("menu").h(px(50)).track_focus(menu));
        return into_any(std::move(root));
    });

    auto open_menu = [&] {
        restore.remember(tw.window());
        menu_open = true;
        tw.window().focus(menu);
        tw.draw();
    };
    auto close_menu = [&] {
        menu_open = false;
        bool moved = restore.restore(tw.window());
        tw.draw();
        return moved;
    };

    tw.window().focus(*list);
    tw.draw();
    open_menu();
    EXPECT_TRUE(tw.window().is_focused(menu));
    EXPECT_TRUE(close_menu());
    EXPECT_TRUE(tw.window().is_focused(*list));
    EXPECT_FALSE(restore.has_handle());

    // Nothing had focus: nothing is remembered and focus stays put.
    tw.window().blur();
    tw.draw();
    open_menu();
    EXPECT_FALSE(restore.has_handle());
    EXPECT_FALSE(close_menu());
    EXPECT_TRUE(tw.window().is_focused(menu));

    // The list's view let go of its handle while the menu was open.
    tw.window().focus(*list);
    tw.draw();
    open_menu();
    list.reset();
    tw.window().refresh();
    tw.draw();
    EXPECT_FALSE(close_menu());
    EXPECT_TRUE(tw.window().is_focused(menu));
}

TEST_F(InputFixture, PressesCloseInTimeAndPlaceCountAsDoubleAndTripleClicks)
{
    std::vector<int> counts;
    std::vector<int> release_counts;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().id("text").size_full()
                .on_click([&](ClickEvent const& e, Window&, App&) {
                    counts.push_back(e.down.click_count);
                    release_counts.push_back(e.up.click_count);
                }));
    });
    struct Step {
        Point at;
        Duration wait;
        int expected;
    };
    Step const steps[] = {
        { { 100, 100 }, 0ms, 1 },
        { { 102, 101 }, 200ms, 2 },
        { { 100, 100 }, 499ms, 3 },
        { { 100, 100 }, 100ms, 4 },
        // Too late: a new series.
        { { 100, 100 }, 500ms, 1 },
        { { 132, 68 }, 100ms, 2 },
        // Too far on one axis.
        { { 165, 68 }, 100ms, 1 },
    };
    std::vector<int> expected;
    for (auto const& s : steps) {
        tw.advance_clock(s.wait);
        tw.click(s.at);
        expected.push_back(s.expected);
    }
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(release_counts, expected);
}

TEST_F(InputFixture, EachButtonCountsItsOwnClicks)
{
    std::vector<std::string> presses;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().id("area").size_full()
                .on_mouse_down(MouseButton::Left, [&](MouseDownEvent const& e, Window&, App&) { presses.push_back("left " + std::to_string(e.click_count)); })
                .on_mouse_down(MouseButton::Right, [&](MouseDownEvent const& e, Window&, App&) { presses.push_back("right " + std::to_string(e.click_count)); }));
    });
    tw.click({ 10, 10 });
    tw.click({ 10, 10 }, MouseButton::Right);
    tw.click({ 10, 10 });
    tw.click({ 10, 10 }, MouseButton::Right);
    EXPECT_EQ(presses, (std::vector<std::string> { "left 1", "right 1", "left 2", "right 2" }));
}
