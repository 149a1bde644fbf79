// The repository window's root view on a real store: what it draws for a
// window without a repository, with a folder that is no repository, and the
// snapshots its poller brings in.

#include "ui_fixture.h"

#include "state/model/app.h"
#include "ui/view/tooltip.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <algorithm>

using namespace ui_tests;

namespace {

bool contains(std::vector<std::string> const& texts, std::string const& wanted)
{
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

}

TEST(QuillmereView, AWindowWithoutRepositoriesSaysSoAndDrawsItsCard)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto handle = ui.open(ui::app::normal_launch_config(std::nullopt));
    auto texts = ui.texts(handle.id);
    EXPECT_TRUE(contains(texts, "No repository open"));
    toolkit::TestWindow window(ui.app, handle.id);
    window.draw();
    auto card = window.bounds_of("state_card");
    auto heading = window.bounds_of("state_heading");
    ASSERT_TRUE(card && heading);
    EXPECT_GT(heading->size.width, 50);
    EXPECT_GT(card->size.height, heading->size.height);
}

TEST(QuillmereView, AFolderThatIsNoRepositoryIsReportedOnTheCard)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    test_support::TempDir dir;
    std::filesystem::create_directories(dir / "plain");
    auto handle = ui.open(ui::app::normal_launch_config_with_initial_repository(dir / "plain"));
    // Its tab goes away again and the window says why.
    ASSERT_TRUE(ui.pump_until([&] {
        auto const& state = ui.view(handle).state();
        return state && state->repos.empty() && !state->notifications.empty();
    }));
    std::string why = "No valid Git repository was found at " + std::filesystem::canonical(dir / "plain").string() + ".";
    EXPECT_EQ(ui.view(handle).state()->notifications.back().message, why);
    auto texts = ui.texts(handle.id);
    EXPECT_TRUE(contains(texts, "No repository open"));
    // Below the two lines of the empty card (long lines wrap, so the notice's line is looked up by id).
    toolkit::TestWindow window(ui.app, handle.id);
    window.draw();
    EXPECT_TRUE(window.bounds_of(toolkit::ElementId("state_line", 2)).has_value());
}

namespace {

void push(UiFixture& ui, toolkit::WindowHandle<ui::QuillmereView> handle, ui::NoticeKind kind, std::string message)
{
    (void)ui.app.update_window(handle, [&](ui::QuillmereView& view, toolkit::Window&, toolkit::Context<ui::QuillmereView>& cx) {
        view.push_toast(kind, std::move(message), cx);
    });
}

}

TEST(QuillmereView, ConfirmationsAndWarningsBecomeToastsAndErrorsTheStoresBanner)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto handle = ui.open(ui::app::normal_launch_config(std::nullopt));
    push(ui, handle, ui::NoticeKind::Info, "Copied /tmp/somewhere");
    push(ui, handle, ui::NoticeKind::Warning, "Native folder picker unavailable. Enter a repository path manually.");
    auto const& toasts = ui.app.read(ui.view(handle).toast_host()).toasts;
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].kind, ui::ToastKind::Success);
    EXPECT_EQ(toasts[1].kind, ui::ToastKind::Warning);

    // A blank error reaches neither the toasts nor the store.
    push(ui, handle, ui::NoticeKind::Error, " \n\t ");
    // An error is no toast: it is the banner of the store's model, drawn once the snapshot brings it.
    push(ui, handle, ui::NoticeKind::Error, "Could not open the folder: denied");
    EXPECT_EQ(ui.app.read(ui.view(handle).toast_host()).toasts.size(), 2u);
    ASSERT_TRUE(ui.pump_until([&] { return ui.view(handle).state()->banner_error.has_value(); }));
    EXPECT_EQ(ui.view(handle).state()->banner_error->message, "Could not open the folder: denied");
    EXPECT_TRUE(contains(ui.texts(handle.id), "Could not open the folder: denied"));

    // Dismissing asks the store, and the banner goes with the next snapshot.
    toolkit::TestWindow window(ui.app, handle.id);
    window.draw();
    ASSERT_TRUE(window.click_element("error_banner_dismiss"));
    ASSERT_TRUE(ui.pump_until([&] { return !ui.view(handle).state()->banner_error.has_value(); }));
    EXPECT_FALSE(contains(ui.texts(handle.id), "Could not open the folder: denied"));
}

TEST(QuillmereView, AnyPressEndsTheTooltipsShownNow)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto handle = ui.open(ui::app::normal_launch_config(std::nullopt));
    toolkit::TestWindow window(ui.app, handle.id);
    window.draw();
    auto epoch = [&] { return ui.app.has_global<ui::TooltipDismissEpoch>() ? ui.app.global<ui::TooltipDismissEpoch>().value : 0; };
    auto const before = epoch();
    auto heading = window.bounds_of("state_heading");
    ASSERT_TRUE(heading);
    window.mouse_move(heading->center());
    EXPECT_EQ(ui.app.read(ui.view(handle).tooltip_host()).pointer, heading->center());
    window.click(heading->center());
    EXPECT_EQ(epoch(), before + 1);
}
