#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

/// The text form of a failed UI launch: "{context} failed: {message}" (or "panicked").
struct UiLaunchError {
    std::string message;
    std::string context;
    bool panicked = false;

    std::string text() const { return context + (panicked ? " panicked: " : " failed: ") + message; }
};

/// Loads the session and installs its git executable choice process-wide (windowed mode only).
void install_session_git_executable();

/// The windowed application: refuses with status 2 without a graphical session.
[[noreturn]] void run_browser(std::optional<std::filesystem::path> const& repository_path, bool background);

/// Why a window cannot be opened now.
UiLaunchError window_launch_error(std::string_view window);

/// Refuses to open a focused window ("focused diff", "focused merge") and ends the process with status 2.
[[noreturn]] void refuse_focused_window(std::string_view window);

/// The line written when no window can be opened.
std::string launch_failure_line(UiLaunchError const& error);

}
