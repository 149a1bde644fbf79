// Adding repositories from a repository window: the folder picker, the
// window's own path panel and git's init command, on a real store.

#include "ui_fixture.h"

#include "state/model/app.h"
#include "test-support/temp_dir.h"
#include "ui/view/repo_open.h"

#include <fstream>

using namespace ui_tests;

namespace {

struct RepoOpenFixture : UiFixture {
    RepoOpenFixture()
    {
        setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
        window = open(ui::app::normal_launch_config(std::nullopt));
    }

    void in_view(std::function<void(ui::QuillmereView&, toolkit::Window&, toolkit::Context<ui::QuillmereView>&)> const& fn)
    {
        (void)app.update_window(window, fn);
    }

    std::vector<std::filesystem::path> repo_paths()
    {
        std::vector<std::filesystem::path> out;
        for (auto const& repo : view(window).state()->repos)
            out.push_back(repo.path);
        return out;
    }

    /// Pumps until the store lists `wanted`, in that order, in one snapshot.
    bool store_lists(std::vector<std::filesystem::path> const& wanted)
    {
        return pump_until([&] { return repo_paths() == wanted; });
    }

    std::optional<std::string> banner()
    {
        auto const& banner = view(window).state()->banner_error;
        return banner ? std::optional(banner->message) : std::nullopt;
    }

    toolkit::WindowHandle<ui::QuillmereView> window;
};

}

TEST(RepoOpen, AnInitialisedFolderIsAnnouncedAndOpens)
{
    RepoOpenFixture ui;
    test_support::TempDir dir;
    auto const folder = dir / "fresh";
    std::filesystem::create_directories(folder);
    ui.platform.scripted_services().script_paths(std::vector<std::filesystem::path> { folder });
    ui.in_view([](ui::QuillmereView& view, toolkit::Window&, toolkit::Context<ui::QuillmereView>& cx) { view.prompt_init_repo(cx); });
    EXPECT_TRUE(ui.store_lists({ folder }));
    EXPECT_TRUE(std::filesystem::exists(folder / ".git" / "HEAD"));
    ASSERT_FALSE(ui.view(ui.window).notices().empty());
    EXPECT_EQ(ui.view(ui.window).notices().back().second, "Initialized repository at " + folder.string());
    auto const& paths = ui.platform.scripted_services().path_prompts();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].prompt, "Initialize Git Repository");
}

TEST(RepoOpen, FailuresOfTheInitialiseEntryGoToTheBanner)
{
    RepoOpenFixture ui;
    test_support::TempDir dir;
    // git cannot change into a plain file, and says so on standard error.
    std::ofstream(dir / "plain.txt") << "x";
    ui.platform.scripted_services().script_paths(std::vector<std::filesystem::path> { dir / "plain.txt" });
    ui.in_view([](ui::QuillmereView& view, toolkit::Window&, toolkit::Context<ui::QuillmereView>& cx) { view.prompt_init_repo(cx); });
    ASSERT_TRUE(ui.pump_until([&] { return ui.banner().has_value(); }));
    EXPECT_TRUE(ui.banner()->starts_with("Git init failed: fatal: cannot change to")) << *ui.banner();
    EXPECT_TRUE(ui.repo_paths().empty());

    ui.platform.scripted_services().script_paths(std::unexpected(toolkit::PromptError { toolkit::PromptErrorKind::Failed, "no portal" }));
    ui.in_view([](ui::QuillmereView& view, toolkit::Window&, toolkit::Context<ui::QuillmereView>& cx) { view.prompt_init_repo(cx); });
    ASSERT_TRUE(ui.pump_until([&] { return ui.banner() == "Could not open the folder picker: no portal"; }));
    EXPECT_FALSE(ui.view(ui.window).open_repo_panel_shown());
}

TEST(RepoOpen, WithoutAPickerThePanelOpensATypedPathAsTyped)
{
    RepoOpenFixture ui;
    test_support::TempDir dir;
    // Only sub-folders hold repositories: a typed path is still sent as it is.
    std::filesystem::create_directories(dir / "holder" / "a" / ".git");
    ui.platform.scripted_services().script_paths(std::unexpected(toolkit::PromptError { toolkit::PromptErrorKind::Failed, "no portal" }));
    ui.in_view([](ui::QuillmereView& view, toolkit::Window&, toolkit::Context<ui::QuillmereView>& cx) { view.prompt_open_repo(cx); });
    ui.app.run_until_parked();
    ASSERT_TRUE(ui.view(ui.window).open_repo_panel_shown());
    EXPECT_TRUE(ui.view(ui.window).notices().empty());

    auto type_and_submit = [&](std::string const& typed) {
        ui.view(ui.window).open_repo_path_input().update(ui.app,
            [&](widget_kit::TextInput& input, toolkit::Context<widget_kit::TextInput>& cx) { input.set_text(typed, cx); });
        toolkit::TestWindow window(ui.app, ui.window.id);
        window.draw();
        ASSERT_TRUE(window.click_element("open_repo_submit"));
    };
    type_and_submit("  \t ");
    EXPECT_TRUE(ui.view(ui.window).open_repo_panel_shown());
    EXPECT_FALSE(ui.view(ui.window).pending_open());

    type_and_submit("  " + (dir / "holder").string() + " ");
    EXPECT_FALSE(ui.view(ui.window).open_repo_panel_shown());
    EXPECT_TRUE(ui.view(ui.window).pending_open() || !ui.view(ui.window).state()->repos.empty());
}

TEST(RepoOpen, APickedFolderOpensTheRepositoriesInside)
{
    RepoOpenFixture ui;
    test_support::TempDir dir;
    for (char const* name : { "b", "a" }) {
        std::filesystem::create_directories(dir / "holder" / name);
        ASSERT_TRUE(ui::repo_open::init_repository(dir / "holder" / name).has_value());
    }
    ui.platform.scripted_services().script_paths(std::vector<std::filesystem::path> { dir / "holder" });
    ui.in_view([](ui::QuillmereView& view, toolkit::Window&, toolkit::Context<ui::QuillmereView>& cx) { view.prompt_open_repo(cx); });
    EXPECT_TRUE(ui.store_lists({ dir / "holder" / "a", dir / "holder" / "b" }));
}
