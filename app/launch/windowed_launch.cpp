#include "app/launch/windowed_launch.h"

#include "app/headless/headless_result.h"
#include "app/launch/gui_environment.h"
#include "foundation/process/git_runtime.h"
#include "state/session/ui_session.h"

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
    return std::string("Failed to launch ") + UI_LAYER + " browser UI: " + error.text() + "\n";
}

UiLaunchError window_launch_error(std::string_view window)
{
    auto context = fmt::format("{} {} window launch", window, UI_LAYER);
    auto environment = LinuxGuiEnvironment::detect();
    if (!environment.can_launch())
        return { environment.launch_failure_message(), context, false };
    // FIXME: hand the main thread to the application shell once the windowed
    // application exists; until then every window launch fails plainly.
    return { "the windowed application is not part of this build", context, false };
}

void run_browser(std::optional<std::filesystem::path> const& repository_path, bool background)
{
    (void)repository_path;
    (void)background;
    std::cerr << launch_failure_line(window_launch_error("main"));
    exit_process(2);
}

void refuse_focused_window(std::string_view window)
{
    std::cerr << fmt::format("Failed to launch {} {} window: {}\n", UI_LAYER, window, window_launch_error(window).text());
    exit_process(2);
}

}
