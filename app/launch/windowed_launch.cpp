#include "app/launch/windowed_launch.h"

#include "app/headless/headless_result.h"
#include "app/launch/gui_environment.h"

#include <iostream>

namespace app {

namespace {

constexpr char const* UI_LAYER = "ui";

}

void install_session_git_executable()
{
    // FIXME: load the session and install its git executable path once the
    // session file and the process-wide git runtime are in the tree.
}

std::string launch_failure_line(UiLaunchError const& error)
{
    return std::string("Failed to launch ") + UI_LAYER + " browser UI: " + error.text() + "\n";
}

void run_browser(std::optional<std::filesystem::path> const& repository_path, bool background)
{
    (void)repository_path;
    (void)background;
    auto environment = LinuxGuiEnvironment::detect();
    if (!environment.can_launch()) {
        UiLaunchError error { environment.launch_failure_message(), std::string("main ") + UI_LAYER + " window launch",
            false };
        std::cerr << launch_failure_line(error);
        exit_process(2);
    }
    // FIXME: hand the main thread to the application shell once the windowed
    // application exists; until then the launch fails plainly.
    UiLaunchError error { "the windowed application is not part of this build",
        std::string("main ") + UI_LAYER + " window launch", false };
    std::cerr << launch_failure_line(error);
    exit_process(2);
}

}
