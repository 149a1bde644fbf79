#pragma once

#include "ui/app/ui_launch_error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

using ui::app::UiLaunchError;

/// Loads the session and installs its git executable choice process-wide (windowed mode only).
void install_session_git_executable();

/// The windowed application: refuses with status 2 without a graphical session,
/// otherwise runs until it quits and exits 0 (2 when the launch failed).
[[noreturn]] void run_browser(std::optional<std::filesystem::path> const& repository_path, bool background);

/// Why a window cannot be opened here, when it cannot; `window` names it in the stage.
std::optional<UiLaunchError> window_launch_error(std::string_view window);

/// Refuses to open a focused window ("focused diff") and ends the process with status 2.
[[noreturn]] void refuse_focused_window(std::string_view window);

/// The line written when the main window cannot be launched.
std::string launch_failure_line(UiLaunchError const& error);

}
