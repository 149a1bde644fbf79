#include "app/launch/windowed_launch.h"

#include "app/headless/headless_result.h"
#include "app/launch/gui_environment.h"
#include "foundation/process/git_runtime.h"
#include "git-backend/backend_git.h"
#include "state/session/ui_session.h"
#include "ui/app/link_server.h"
#include "ui/app/run.h"

#include <fmt/format.h>

#include <iostream>

namespace app {

namespace {

constexpr char const* UI_LAYER = "ui";

}

void install_session_git_executable()
{
    auto session = state::session::load();
    foundation::process::GitExecutablePreference preference = foundation::process::git_executable_preference::SystemPath {};
    if (session.git_executable_path)
        preference = foundation::process::git_executable_preference::Custom { *session.git_executable_path };
    // The state is dropped: the application shell loads the session again when it starts.
    (void)foundation::process::install_git_executable_path(preference);
}

std::string launch_failure_line(UiLaunchError const& error)
{
    return std::string("Failed to launch ") + UI_LAYER + " browser UI: " + error.display() + "\n";
}

std::optional<UiLaunchError> window_launch_error(std::string_view window)
{
    auto environment = LinuxGuiEnvironment::detect();
    if (environment.can_launch())
        return std::nullopt;
    return UiLaunchError { environment.launch_failure_message(), fmt::format("{} {} window launch", window, UI_LAYER), false };
}

void run_browser(std::optional<std::filesystem::path> const& repository_path, bool background)
{
    if (auto refused = window_launch_error("main")) {
        std::cerr << launch_failure_line(*refused);
        exit_process(2);
    }
    // A running copy takes the request and keeps its socket; this start ends
    // there. With --background there is nothing to ask of it.
    if (background) {
        if (ui::app::running_copy_listens())
            exit_process(0);
    } else {
        switch (ui::app::hand_off_to_running_copy(repository_path)) {
        case ui::app::HandOff::Handed:
            exit_process(0);
        case ui::app::HandOff::Refused:
            exit_process(1);
        case ui::app::HandOff::NoRunningCopy:
            break;
        }
    }
    auto config = repository_path ? ui::app::normal_launch_config_with_initial_repository(*repository_path)
                                  : ui::app::normal_launch_config(std::nullopt);
    config.background = background;
    auto stage = fmt::format("main {} window launch", UI_LAYER);
    try {
        auto run = ui::app::run_windowed_app(std::make_shared<git_backend::BackendGit>(), std::move(config));
        if (!run) {
            auto error = run.error();
            error.stage = stage;
            std::cerr << launch_failure_line(error);
            exit_process(2);
        }
    } catch (...) {
        // The guard covers the run alone: whatever escaped it ends the launch.
        std::cerr << launch_failure_line(UiLaunchError::from_panic(stage, std::current_exception()));
        exit_process(2);
    }
    exit_process(0);
}

void refuse_focused_window(std::string_view window)
{
    auto error = window_launch_error(window).value_or(UiLaunchError {
        "this window is not part of this build yet", fmt::format("{} {} window launch", window, UI_LAYER), false });
    std::cerr << fmt::format("Failed to launch {} {} window: {}\n", UI_LAYER, window, error.display());
    exit_process(2);
}

}
