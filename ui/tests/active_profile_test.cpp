// The profile in force, with and without a window, and switching it.

#include "ui_fixture.h"

#include "test-support/temp_dir.h"
#include "ui/app/active_profile.h"

using namespace ui_tests;
using namespace ui::app;

namespace {

struct ProfilesFixture : UiFixture {
    test_support::TempDir dir;
    std::filesystem::path file = dir.path() / "profiles.json";

    ProfilesFixture()
    {
        setenv("QUILLMERE_PROFILES_FILE", file.c_str(), 1);
        setenv("QUILLMERE_SESSION_FILE", (dir.path() / "session.json").c_str(), 1);
        unsetenv("QUILLMERE_DISABLE_PROFILES_PERSIST");
        setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
        state::profile::ProfilesFile profiles;
        for (state::profile::ProfileId id : { 3, 7 }) {
            state::profile::Profile p;
            p.id = id;
            p.name = "profile " + std::to_string(id);
            profiles.profiles.push_back(p);
        }
        profiles.active_profile_id = 7;
        EXPECT_TRUE(state::profile::persist_profiles(profiles).has_value());
    }
    ~ProfilesFixture()
    {
        unsetenv("QUILLMERE_PROFILES_FILE");
        unsetenv("QUILLMERE_SESSION_FILE");
    }

    std::optional<state::profile::ProfileId> active_in_file() { return state::profile::load_profiles_from_path(file).active_profile_id; }
};

}

TEST(ActiveProfile, WithoutAWindowTheFileDecides)
{
    ProfilesFixture ui;
    EXPECT_EQ(active_profile(ui.app)->id, 7u);
    switch_active_profile(ui.app, 3);
    EXPECT_EQ(ui.active_in_file(), 3u);
    EXPECT_TRUE(ui.app.window_ids().empty());
    EXPECT_EQ(active_profile(ui.app)->id, 3u);
}

TEST(ActiveProfile, TheMainWindowDecidesOnceOpen)
{
    ProfilesFixture ui;
    auto window = ui.open(normal_launch_config(std::nullopt));
    EXPECT_EQ(active_profile(ui.app)->id, 7u);
    ui.app.update_window(window, [](ui::QuillmereView& v, toolkit::Window&, toolkit::Context<ui::QuillmereView>&) {
        v.set_profiles(v.profiles(), std::nullopt);
    });
    EXPECT_FALSE(active_profile(ui.app).has_value());
}

TEST(ActiveProfile, OnlyTheMainWindowIsAskedToSwitch)
{
    ProfilesFixture ui;
    auto main = ui.open(normal_launch_config(std::nullopt));
    auto secondary_config = normal_launch_config(std::nullopt);
    secondary_config.view.secondary_window = true;
    auto secondary = ui.open(secondary_config);
    switch_active_profile(ui.app, 3);
    EXPECT_EQ(ui.active_in_file(), 7u);
    EXPECT_FALSE(ui.view(main).notices().empty());
    EXPECT_TRUE(ui.view(secondary).notices().empty());
}
