#include "app/launch/gui_environment.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace app {

namespace {

bool counts(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value;
}

bool kernel_says_wsl()
{
    std::ifstream in("/proc/sys/kernel/osrelease");
    if (!in)
        return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto text = buffer.str();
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
    if (wsl)
        return "No GUI session detected in this WSL environment. Quillmere requires WSLg with WAYLAND_DISPLAY or "
               "DISPLAY set to open windows.";
    return "No GUI session detected. Quillmere requires an X11 or Wayland session to open windows. Launch it from "
           "an active desktop session.";
}

}
