// The repository window's root view on a real store: what it draws for a
// window without a repository, with a folder that is no repository, and the
// snapshots its poller brings in.

#include "ui_fixture.h"

#include "state/model/app.h"
#include "ui/app/window_store.h"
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
    if (!ui::app::stores_open_repositories())
        GTEST_SKIP() << "stores do not open repositories in this build yet";
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    test_support::TempDir dir;
    std::filesystem::create_directories(dir / "plain");
    auto handle = ui.open(ui::app::normal_launch_config_with_initial_repository(dir / "plain"));
    ASSERT_TRUE(ui.pump_until([&] {
        auto const& state = ui.view(handle).state();
        return !state->repos.empty() && state->repos.front().open_state.is_failed();
    }));
    auto texts = ui.texts(handle.id);
    EXPECT_TRUE(contains(texts, "Could not open plain"));
    // The path, then the store's reason (long reasons wrap, so its line is looked up by id).
    toolkit::TestWindow window(ui.app, handle.id);
    window.draw();
    EXPECT_TRUE(window.bounds_of(toolkit::ElementId("state_line", 1)).has_value());
}
