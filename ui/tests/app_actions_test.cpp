// The application's actions: their names and values, the deferral of their
// work, and the handlers that need no open repository to show what they do.

#include "ui_fixture.h"

#include "test-support/temp_dir.h"
#include "ui/app/app_actions.h"
#include "ui/app/open_repository_prompt.h"
#include "ui/app/ui_scale.h"
#include "ui/app/window_registry.h"
#include "ui/view/view_actions.h"
#include "widget-kit/desktop/ui_scale.h"
#include "widget-kit/kit/text_input/key_bindings.h"

#include <nlohmann/json.hpp>

#include <limits>

using namespace ui_tests;
using namespace ui::app;

namespace {

struct ActionsFixture : UiFixture {
    ActionsFixture()
    {
        setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
        setenv("QUILLMERE_DISABLE_PROFILES_PERSIST", "1", 1);
        install_app_actions(app, backend);
    }

    toolkit::WindowHandle<ui::QuillmereView> open_empty() { return open(ui::app::normal_launch_config(std::nullopt)); }

    /// Dispatches in `window` as a key binding would; true when someone handled it.
    bool dispatch(toolkit::WindowId window, toolkit::Action const& action) { return app.window(window)->dispatch_action(action); }

    std::vector<std::string> notices(toolkit::WindowHandle<ui::QuillmereView> window)
    {
        std::vector<std::string> out;
        for (auto const& [kind, text] : view(window).notices())
            out.push_back(text);
        return out;
    }
};

}

TEST(AppMenuActions, EveryActionBuildsByNameFromAnyValueAndEqualsOnlyItself)
{
    auto const& registry = toolkit::ActionRegistry::instance();
    std::vector<std::string> names;
#define QUILLMERE_NAME(name) names.push_back("app_menu::" #name);
    QUILLMERE_APP_MENU_ACTIONS(QUILLMERE_NAME)
#undef QUILLMERE_NAME
    EXPECT_EQ(names.size(), 31u);
    names.push_back("text_input_diff_navigation::ToggleCommandPalette");
    names.push_back("text_input_diff_navigation::LocateFileInExplorer");
    for (auto const& name : names) {
        for (auto const& data : { nlohmann::json(), nlohmann::json(7), nlohmann::json { { "any", "field" } } }) {
            auto built = registry.build(name, data);
            ASSERT_TRUE(built.has_value()) << name << " " << data.dump();
            EXPECT_EQ((*built)->name(), name);
        }
    }
    ui::app_menu::Quit const quit;
    EXPECT_TRUE(quit.equals(*quit.clone()));
    EXPECT_FALSE(quit.equals(ui::app_menu::Close {}));
    EXPECT_FALSE(ui::view_actions::ToggleCommandPalette {}.equals(ui::app_menu::SwitchRepository {}));
}

TEST(UiScalePresets, StepToTheNextPresetEvenFromBetweenThem)
{
    struct Case {
        uint32_t current, up, down;
    };
    Case const cases[] = { { 80, 90, 80 }, { 85, 90, 80 }, { 95, 100, 90 }, { 100, 110, 90 }, { 112, 125, 110 },
        { 125, 150, 110 }, { 150, 175, 125 }, { 160, 175, 150 }, { 175, 200, 150 }, { 190, 200, 175 }, { 200, 200, 175 } };
    for (auto const& c : cases) {
        EXPECT_EQ(next_ui_scale_preset_up(c.current), c.up) << c.current;
        EXPECT_EQ(next_ui_scale_preset_down(c.current), c.down) << c.current;
    }
}

TEST(UiScale, RequestsAreClampedAndOnlyAChangeReachesTheWindows)
{
    ActionsFixture ui;
    auto window = ui.open_empty();
    for (auto [requested, stored] : { std::pair { 0u, 80u }, { 79u, 80u }, { 201u, 200u }, { std::numeric_limits<uint32_t>::max(), 200u } }) {
        set_app_ui_scale_percent(ui.app, requested);
        EXPECT_EQ(widget_kit::ui_scale::current(ui.app).percent, stored) << requested;
        EXPECT_EQ(ui.view(window).ui_scale_percent(), stored) << requested;
    }
    set_app_ui_scale_percent(ui.app, 150);
    EXPECT_FLOAT_EQ(ui.app.window(window.id)->rem_size(), 24.f);
    // The same percentage again touches no window.
    ui.app.update_window(window, [](ui::QuillmereView& v, toolkit::Window& w, toolkit::Context<ui::QuillmereView>& cx) {
        v.apply_ui_scale_percent(90, w, cx);
    });
    set_app_ui_scale_percent(ui.app, 150);
    EXPECT_EQ(ui.view(window).ui_scale_percent(), 90u);
}

TEST(AppActions, WorkRunsAfterTheDispatchHasEnded)
{
    ActionsFixture ui;
    auto window = ui.open_empty();
    widget_kit::ui_scale::set(ui.app, 100);
    ui.app.update_window(window, [&](ui::QuillmereView&, toolkit::Window& w, toolkit::Context<ui::QuillmereView>&) {
        EXPECT_TRUE(w.dispatch_action(ui::app_menu::IncreaseUiScale {}));
        EXPECT_EQ(widget_kit::ui_scale::current(ui.app).percent, 100u);
    });
    ui.app.run_until_parked();
    EXPECT_EQ(widget_kit::ui_scale::current(ui.app).percent, 110u);
    ui.dispatch(window.id, ui::app_menu::DecreaseUiScale {});
    ui.dispatch(window.id, ui::app_menu::DecreaseUiScale {});
    ui.app.run_until_parked();
    EXPECT_EQ(widget_kit::ui_scale::current(ui.app).percent, 90u);
    ui.dispatch(window.id, ui::app_menu::ResetUiScale {});
    ui.app.run_until_parked();
    EXPECT_EQ(widget_kit::ui_scale::current(ui.app).percent, 100u);
}

TEST(AppActions, WindowCommandsActOnTheActiveWindowOnly)
{
    ActionsFixture ui;
    auto window = ui.open_empty();
    auto& platform_window = toolkit::TestWindow(ui.app, window.id).platform_window();
    ui.app.set_active_window(std::nullopt);
    ui.dispatch(window.id, ui::app_menu::MinimizeWindow {});
    ui.app.run_until_parked();
    EXPECT_FALSE(platform_window.is_minimized());
    ui.app.set_active_window(window.id);
    ui.dispatch(window.id, ui::app_menu::ToggleFullScreen {});
    ui.dispatch(window.id, ui::app_menu::MinimizeWindow {});
    ui.app.run_until_parked();
    EXPECT_TRUE(platform_window.is_fullscreen());
    EXPECT_TRUE(platform_window.is_minimized());
    // Declared for menus, handled by nobody.
    EXPECT_FALSE(ui.dispatch(window.id, ui::app_menu::ApplyPatch {}));
    EXPECT_FALSE(ui.dispatch(window.id, ui::app_menu::InitializeRepository {}));
}

TEST(AppActions, CloseWithNoRepositoryOpenClosesTheWindow)
{
    ActionsFixture ui;
    auto window = ui.open_empty();
    ui.dispatch(window.id, ui::app_menu::Close {});
    ui.app.run_until_parked();
    EXPECT_EQ(ui.app.window(window.id), nullptr);
}

TEST(AppActions, ANewWindowBesideAnotherIsSecondary)
{
    ActionsFixture ui;
    auto first = ui.open_empty();
    ui.dispatch(first.id, ui::app_menu::NewWindow {});
    ui.app.run_until_parked();
    auto entries = quillmere_window_entries(ui.app);
    ASSERT_EQ(entries.size(), 2u);
    auto second = entries[0].window.id == first.id ? entries[1].window : entries[0].window;
    EXPECT_FALSE(ui.view(first).pinned());
    EXPECT_TRUE(ui.view(second).pinned());
    EXPECT_EQ(ui.app.active_window(), second.id);
}

TEST(AppActions, WhatIsNotBuiltYetSaysSo)
{
    ActionsFixture ui;
    auto window = ui.open_empty();
    ui.dispatch(window.id, ui::view_actions::ToggleCommandPalette {});
    ui.dispatch(window.id, ui::app_menu::ShowLaunchpad {});
    ui.dispatch(window.id, ui::app_menu::OpenSettings {});
    ui.app.run_until_parked();
    EXPECT_EQ(ui.notices(window), (std::vector<std::string> { "The command palette is not part of this build yet.",
                                      "The launchpad is not part of this build yet.", "The preferences are not part of this build yet." }));
    EXPECT_EQ(quillmere_window_entries(ui.app).size(), 1u);
    // Toasts wrap their messages, so the drawn lines are read as one text.
    std::string drawn;
    for (auto const& line : ui.texts(window.id))
        drawn += line + " ";
    EXPECT_NE(drawn.find("The launchpad is not part of this build yet."), std::string::npos);
}

TEST(OpenRepositoryPrompt, TheChosenFolderOpensAndOnlyTheFirst)
{
    ActionsFixture ui;
    test_support::TempDir dir;
    auto window = ui.open_empty();
    auto& services = ui.platform.scripted_services();
    services.script_paths(std::vector<std::filesystem::path> { dir.path() / "a", dir.path() / "b" });
    std::filesystem::create_directories(dir.path() / "a");
    ui.dispatch(window.id, ui::app_menu::OpenRepository {});
    ui.app.run_until_parked();
    ASSERT_EQ(services.path_prompts().size(), 1u);
    auto const& asked = services.path_prompts()[0];
    EXPECT_FALSE(asked.files);
    EXPECT_TRUE(asked.directories);
    EXPECT_FALSE(asked.multiple);
    EXPECT_EQ(asked.prompt, "Open Git Repository");
    EXPECT_EQ(quillmere_window_entries(ui.app).size(), 1u);
    EXPECT_TRUE(ui.view(window).pending_open() || !ui.view(window).state()->repos.empty());
}

TEST(OpenRepositoryPrompt, DismissingDoesNothing)
{
    ActionsFixture ui;
    auto window = ui.open_empty();
    ui.platform.scripted_services().script_paths(std::optional<std::vector<std::filesystem::path>> {});
    ui.platform.scripted_services().script_paths(std::vector<std::filesystem::path> {});
    ui.dispatch(window.id, ui::app_menu::OpenRepository {});
    ui.dispatch(window.id, ui::app_menu::OpenRepository {});
    ui.app.run_until_parked();
    EXPECT_FALSE(ui.view(window).pending_open());
    EXPECT_FALSE(ui.view(window).open_repo_panel_shown());
    EXPECT_TRUE(ui.notices(window).empty());
}

TEST(OpenRepositoryPrompt, WithoutAChooserTheWindowAsksForThePath)
{
    ActionsFixture ui;
    auto window = ui.open_empty();
    ui.platform.scripted_services().script_paths(std::unexpected(toolkit::PromptError { toolkit::PromptErrorKind::Failed, "no portal" }));
    ui.dispatch(window.id, ui::app_menu::OpenRepository {});
    ui.app.run_until_parked();
    EXPECT_TRUE(ui.view(window).open_repo_panel_shown());
    EXPECT_EQ(ui.notices(window), std::vector<std::string> { "Native folder picker unavailable. Enter a repository path manually." });
    toolkit::TestWindow test_window(ui.app, window.id);
    test_window.draw();
    EXPECT_TRUE(test_window.bounds_of("open_repo_path").has_value());
}

TEST(OpenRepositoryPrompt, APathTypedIntoThePanelOpensWithEnter)
{
    ActionsFixture ui;
    ASSERT_TRUE(widget_kit::bind_text_input_keys(ui.app.global<toolkit::KeyboardGlobals>().keymap).has_value());
    test_support::TempDir dir;
    auto window = ui.open_empty();
    ui.app.update_window(window, [](ui::QuillmereView& v, toolkit::Window& w, toolkit::Context<ui::QuillmereView>& cx) {
        v.show_open_repo_panel_fallback(w, false, cx);
    });
    toolkit::TestWindow test_window(ui.app, window.id);
    test_window.draw();
    auto* input = test_window.window().keys().input_handler();
    ASSERT_NE(input, nullptr) << "the path field has focus";
    test_window.press("enter"); // nothing typed: the panel stays
    ui.app.run_until_parked();
    EXPECT_TRUE(ui.view(window).open_repo_panel_shown());
    test_window.draw();
    input = test_window.window().keys().input_handler(); // registered anew each frame
    ASSERT_NE(input, nullptr);
    input->replace_text_in_range(std::nullopt, "  " + dir.path().string() + " ", test_window.window(), ui.app);
    test_window.press("enter");
    ui.app.run_until_parked();
    EXPECT_FALSE(ui.view(window).open_repo_panel_shown());
    EXPECT_TRUE(ui.view(window).pending_open() || !ui.view(window).state()->repos.empty());
    EXPECT_TRUE(ui.notices(window).empty());
}

TEST(OpenRepositoryPrompt, WithoutAChooserOrAWindowANewWindowAsks)
{
    ActionsFixture ui;
    ui.platform.scripted_services().script_paths(std::unexpected(toolkit::PromptError { toolkit::PromptErrorKind::NoAnswer, "oneshot canceled" }));
    prompt_open_repository(ui.app, ui.backend);
    ui.app.run_until_parked();
    auto entries = quillmere_window_entries(ui.app);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(ui.view(entries[0].window).open_repo_panel_shown());
    EXPECT_EQ(ui.app.active_window(), entries[0].window.id);
}
