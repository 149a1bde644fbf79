#include "toolkit/testing/function_view.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

struct Save final : ActionOf<Save> {
    static constexpr std::string_view action_name = "key_dispatch_test::Save";
};
struct Quit final : ActionOf<Quit> {
    static constexpr std::string_view action_name = "key_dispatch_test::Quit";
};

struct KeysFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    FocusHandle first, second, third, editor;
    std::vector<std::string> log;

    KeyboardGlobals& keyboard() { return app.global<KeyboardGlobals>(); }

    TestWindow open(std::function<AnyElement(Window&, Context<FunctionView>&)> fn)
    {
        return open_test_window(app, { 400, 300 }, std::move(fn));
    }

    // A workspace with three tab stops, the second inside an "Editor" context.
    TestWindow open_workspace()
    {
        first.tab_stop(true).tab_index(0);
        second.tab_stop(true).tab_index(0);
        third.tab_stop(true).tab_index(-1);
        return open([this](Window&, Context<FunctionView>&) {
            return into_any(div().id("workspace").key_context("Workspace").size_full().flex_col()
                    .on_action<Save>([this](Save const&, Window&, App&) { log.push_back("workspace save"); })
                    .child(div().id("first").h(px(20)).track_focus(first))
                    .child(div().id("editor").key_context("Editor").h(px(40))
                               .on_action<Save>([this](Save const&, Window&, App&) { log.push_back("editor save"); })
                               .on_key_down([this](KeyDownEvent const& e, Window&, App&) { log.push_back("editor key " + e.keystroke.key); })
                               .child(div().id("second").h(px(20)).track_focus(second)))
                    .child(div().id("third").h(px(20)).track_focus(third)));
        });
    }
};

}

TEST_F(KeysFixture, TabWalksTheTabStopsInOrder)
{
    auto tw = open_workspace();
    std::vector<FocusId> seen;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(tw.press("tab"));
        seen.push_back(*tw.window().keys().focused());
    }
    // Tab index -1 comes first, then tree order, then around again.
    EXPECT_EQ(seen, (std::vector<FocusId> { third.id(), first.id(), second.id(), third.id() }));
    tw.press("shift-tab");
    EXPECT_TRUE(tw.window().is_focused(second));
}

TEST_F(KeysFixture, ContextBindingAppliesOnlyWhenItsContextIsOnTheFocusPath)
{
    ASSERT_TRUE(keyboard().keymap.bind("ctrl-s", std::make_unique<Save>(), "Editor"));
    auto tw = open_workspace();
    tw.window().focus(first);
    EXPECT_FALSE(tw.press("ctrl-s"));
    EXPECT_TRUE(log.empty());

    tw.window().focus(second);
    EXPECT_TRUE(tw.press("ctrl-s"));
    EXPECT_EQ(log, (std::vector<std::string> { "editor save" }));
    EXPECT_EQ(tw.window().keys().context_stack(), (std::vector<std::string> { "Workspace", "Editor" }));
}

TEST_F(KeysFixture, LaterBindingsWinAndUnbindRemoves)
{
    ASSERT_TRUE(keyboard().keymap.bind("ctrl-q", std::make_unique<Save>()));
    ASSERT_TRUE(keyboard().keymap.bind("ctrl-q", std::make_unique<Quit>()));
    on_app_action<Quit>(keyboard(), [this](Quit const&, Window&, App&) { log.push_back("app quit"); });
    auto tw = open_workspace();
    tw.window().focus(first);
    EXPECT_TRUE(tw.press("ctrl-q"));
    EXPECT_EQ(log, (std::vector<std::string> { "app quit" }));

    ASSERT_TRUE(keyboard().keymap.unbind("ctrl-q", "key_dispatch_test::Quit"));
    log.clear();
    tw.press("ctrl-q");
    // The earlier binding acts again, handled by the workspace on the path.
    EXPECT_EQ(log, (std::vector<std::string> { "workspace save" }));
}

TEST_F(KeysFixture, UnboundKeysReachListenersAndObserversSeeTheContexts)
{
    std::vector<std::string> observed;
    keyboard().observers.push_back([&](KeystrokeEvent const& e, Window&, App&) {
        observed.push_back(e.keystroke.to_string() + (e.action ? " " + std::string(e.action->name()) : "") + " in " + std::to_string(e.context_stack.size()));
    });
    auto tw = open_workspace();
    tw.window().focus(second);
    tw.press("x", "x");
    EXPECT_EQ(log, (std::vector<std::string> { "editor key x" }));
    EXPECT_EQ(observed, (std::vector<std::string> { "x in 2" }));

    // An interceptor sees the key first and can keep it.
    keyboard().interceptors.push_back([](KeyDownEvent const& e, Window&, App&) { return e.keystroke.key == "y"; });
    log.clear();
    EXPECT_TRUE(tw.press("y", "y"));
    EXPECT_TRUE(log.empty());
}

TEST_F(KeysFixture, EnterOnAFocusedButtonClicksIt)
{
    std::vector<ClickEvent> clicks;
    FocusHandle button;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(div().id("button").w(px(80)).h(px(30)).track_focus(button)
                                                    .on_click([&](ClickEvent const& e, Window&, App&) { clicks.push_back(e); })));
    });
    EXPECT_FALSE(tw.press("enter"));
    tw.window().focus(button);
    EXPECT_TRUE(tw.press("enter"));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(clicks[0].keyboard);
    EXPECT_EQ(clicks[0].bounds, (Bounds { { 0, 0 }, { 80, 30 } }));
    // A mouse click focuses the box and is not a keyboard click.
    tw.window().blur();
    tw.click_element("button");
    EXPECT_TRUE(tw.window().is_focused(button));
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(clicks[1].keyboard);
}

TEST_F(KeysFixture, ClickReachesTheInnermostBoxAndBubblesUnlessBlocked)
{
    bool overlay = false;
    auto tw = open([&](Window&, Context<FunctionView>&) {
        auto root = div().id("outer").size_full().position_relative()
                        .on_mouse_down(MouseButton::Left, [&](MouseDownEvent const&, Window&, App&) { log.push_back("outer"); })
                        .child(div().id("inner").w(px(100)).h(px(100))
                                   .on_mouse_down(MouseButton::Left, [&](MouseDownEvent const&, Window&, App&) { log.push_back("inner"); }));
        if (overlay)
            root.add_child(div().id("overlay").absolute().top(px(0)).left(px(0)).size(px(200)).occlude());
        return into_any(std::move(root));
    });
    tw.click({ 50, 50 });
    EXPECT_EQ(log, (std::vector<std::string> { "inner", "outer" }));

    overlay = true;
    tw.window().mark_dirty();
    tw.draw();
    log.clear();
    tw.click({ 50, 50 });
    EXPECT_TRUE(log.empty());
    // Outside the overlay the outer box still hears it.
    tw.click({ 300, 250 });
    EXPECT_EQ(log, (std::vector<std::string> { "outer" }));
}
