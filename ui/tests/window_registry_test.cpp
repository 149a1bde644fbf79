// The registry of repository windows: the normal, active, pinned and main
// windows, and the promotion of a main window when only pinned ones are left.

#include "ui_fixture.h"

#include "state/model/app.h"
#include "test-support/test_repo.h"
#include "ui/app/window_registry.h"

using namespace ui_tests;
using namespace ui::app;

TEST(WindowRegistry, NoWindowAnswersNothing)
{
    UiFixture ui;
    EXPECT_TRUE(quillmere_window_entries(ui.app).empty());
    EXPECT_FALSE(find_normal_quillmere_window(ui.app));
    EXPECT_FALSE(find_main_quillmere_window(ui.app));
    EXPECT_FALSE(main_quillmere_window_or_promoted(ui.app));
}

TEST(WindowRegistry, TheActivePlainWindowIsMainAndPinnedWindowsAreSkipped)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto first = ui.open(normal_launch_config(std::nullopt));
    auto second = ui.open(normal_launch_config(std::nullopt));
    auto torn = normal_launch_config(std::nullopt);
    torn.view.secondary_window = true;
    auto pinned = ui.open(torn);

    // The torn-off window is pinned from its first frame, before its store has seen the mark.
    auto pinned_entry = normal_quillmere_window_by_id(ui.app, pinned.id);
    ASSERT_TRUE(pinned_entry);
    EXPECT_TRUE(window_is_pinned(ui.app, *pinned_entry));
    EXPECT_EQ(ui.app.active_window(), pinned.id);
    // The active window is pinned, so the main window is the first plain one met.
    auto main = find_main_quillmere_window(ui.app);
    ASSERT_TRUE(main);
    EXPECT_NE(main->window.id, pinned.id);
    ui.app.window(second.id)->activate();
    EXPECT_EQ(find_main_quillmere_window(ui.app)->window.id, second.id);
    EXPECT_EQ(find_normal_quillmere_window(ui.app)->window.id, second.id);
    EXPECT_EQ(quillmere_window_entries(ui.app).size(), 3u);

    // Only the pinned window is left: it is promoted, at once unpinned.
    ui.app.remove_window(first.id);
    ui.app.remove_window(second.id);
    EXPECT_EQ(quillmere_window_entries(ui.app).size(), 1u);
    EXPECT_FALSE(find_main_quillmere_window(ui.app));
    auto promoted = main_quillmere_window_or_promoted(ui.app);
    ASSERT_TRUE(promoted);
    EXPECT_EQ(promoted->window.id, pinned.id);
    EXPECT_TRUE(ui.view(pinned).is_main());
    EXPECT_FALSE(window_is_pinned(ui.app, *promoted));
    EXPECT_EQ(find_main_quillmere_window(ui.app)->window.id, pinned.id);
    // The store hears of it too.
    EXPECT_TRUE(ui.pump_until([&] { return ui.view(pinned).state() && !ui.view(pinned).state()->is_secondary_window
                                           && ui.view(pinned).store().snapshot()->is_secondary_window == false; }));
}

TEST(WindowRegistry, AnEntryListsTheRepositoriesOfItsWindow)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    auto handle = ui.open(normal_launch_config_with_initial_repository(repo.path()));
    ASSERT_TRUE(ui.pump_until([&] { return !quillmere_window_entries(ui.app).front().repo_paths.empty(); }));
    auto entries = quillmere_window_entries(ui.app);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].window.id, handle.id);
    EXPECT_FALSE(entries[0].focused_mergetool);
    ASSERT_EQ(entries[0].repo_paths.size(), 1u);
    EXPECT_TRUE(std::filesystem::equivalent(entries[0].repo_paths[0], repo.path()));
    auto texts = ui.texts(handle.id);
    EXPECT_NE(std::find(texts.begin(), texts.end(), entries[0].repo_paths[0].string()), texts.end());
}
