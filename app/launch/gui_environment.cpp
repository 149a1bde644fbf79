#include "app/launch/gui_environment.h"

#include "foundation/util/file_io.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace app {

namespace {

bool counts(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value;
}

bool kernel_says_wsl()
{
    auto read = foundation::file_io::read_whole_file("/proc/sys/kernel/osrelease");
    if (!read)
        return false;
    std::string text = std::move(*read);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("microsoft") != std::string::npos;
}

}

LinuxGuiEnvironment LinuxGuiEnvironment::detect()
{
    LinuxGuiEnvironment env;
    env.wsl = counts("WSL_DISTRO_NAME") || counts("WSL_INTEROP") || kernel_says_wsl();
    env.display = counts("DISPLAY");
    env.wayland_display = counts("WAYLAND_DISPLAY");
    env.xdg_runtime_dir = counts("XDG_RUNTIME_DIR");
    env.display_set = std::getenv("DISPLAY") != nullptr;
    env.wayland_display_set = std::getenv("WAYLAND_DISPLAY") != nullptr;
    return env;
}

std::string LinuxGuiEnvironment::launch_failure_message() const
{
    if (wayland_display && !xdg_runtime_dir && !display) {
        if (wsl)
            return "WAYLAND_DISPLAY is set in this WSL environment, but XDG_RUNTIME_DIR is missing. Start Quillmere "
                   "from a WSLg-enabled terminal or ensure the WSLg session variables are exported.";
        return "WAYLAND_DISPLAY is set, but XDG_RUNTIME_DIR is missing. Launch Quillmere from an active desktop "
               "session.";
    }
    // Name exactly what is missing: unset and empty read differently to someone fixing their environment.
    auto state = [](bool set) { return set ? "is empty" : "is not set"; };
    auto missing = fmt::format("DISPLAY {} and WAYLAND_DISPLAY {}", state(display_set), state(wayland_display_set));
    if (wsl)
        return fmt::format("No display to open a window on: {} in this WSL environment. Quillmere needs WSLg, which "
                           "sets one of them.",
            missing);
    return fmt::format("No display to open a window on: {}, so there is no X11 or Wayland session here. Launch "
                       "Quillmere from a desktop session, or set DISPLAY to a running X server.",
        missing);
}

}
