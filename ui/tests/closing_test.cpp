// Closing repository windows: by the window manager and by the title bar,
// the promotion that follows, and quitting.

#include "ui_fixture.h"

#include "ui/app/closing.h"
#include "ui/app/window_registry.h"

using namespace ui_tests;
using namespace ui::app;

TEST(Closing, TheWindowManagersCloseRemovesTheWindowAndPromotesTheOneLeft)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto main = ui.open(normal_launch_config(std::nullopt));
    auto torn = normal_launch_config(std::nullopt);
    torn.view.secondary_window = true;
    auto pinned = ui.open(torn);
    ASSERT_EQ(find_main_quillmere_window(ui.app)->window.id, main.id);

    toolkit::TestWindow window(ui.app, main.id);
    // The hook closes the window itself and answers that the platform need not.
    EXPECT_FALSE(window.window().on_should_close());
    ui.app.run_until_parked();
    EXPECT_EQ(ui.app.window(main.id), nullptr);
    EXPECT_EQ(quillmere_window_entries(ui.app).size(), 1u);
    EXPECT_TRUE(ui.view(pinned).is_main());
    EXPECT_FALSE(ui.platform.quit_requested());
}

TEST(Closing, TheTitleBarsCloseButtonClosesTheWindow)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto first = ui.open(normal_launch_config(std::nullopt));
    auto second = ui.open(normal_launch_config(std::nullopt));
    toolkit::TestWindow window(ui.app, second.id);
    window.draw();
    ASSERT_TRUE(window.click_element("close_btn"));
    ui.app.run_until_parked();
    EXPECT_EQ(ui.app.window(second.id), nullptr);
    EXPECT_NE(ui.app.window(first.id), nullptr);
}

TEST(Closing, QuitWithNothingToAskQuits)
{
    UiFixture ui;
    quit_app_or_warn(ui.app);
    EXPECT_TRUE(ui.app.quitting());
}

TEST(Closing, MappingWithoutAnXServerFails)
{
    // A display that is not there: the request is never sent, so hiding falls back to closing.
    char const* saved = std::getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":4711", 1);
    EXPECT_FALSE(x11_set_mapped(0x400001, false));
    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
