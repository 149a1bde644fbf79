#include "widget-kit/desktop/linux_gui_env.h"

#include "foundation/util/file_io.h"

#include <algorithm>
#include <cstdlib>

namespace widget_kit {

namespace {

bool set_and_not_empty(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value;
}

bool kernel_release_names_microsoft()
{
    auto release = foundation::file_io::read_whole_file("/proc/sys/kernel/osrelease");
    if (!release)
        return false;
    std::string lowered = *release;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return lowered.find("microsoft") != std::string::npos;
}

}

LinuxGuiEnvironment LinuxGuiEnvironment::detect()
{
    LinuxGuiEnvironment environment;
    environment.is_wsl = set_and_not_empty("WSL_DISTRO_NAME") || set_and_not_empty("WSL_INTEROP") || kernel_release_names_microsoft();
    environment.has_display = set_and_not_empty("DISPLAY");
    environment.has_wayland_display = set_and_not_empty("WAYLAND_DISPLAY");
    environment.has_xdg_runtime_dir = set_and_not_empty("XDG_RUNTIME_DIR");
    return environment;
}

std::string LinuxGuiEnvironment::launch_failure_message(LinuxGuiEnvironment const& e)
{
    bool wayland_without_runtime = e.has_wayland_display && !e.has_xdg_runtime_dir;
    if (wayland_without_runtime && !e.has_display) {
        if (e.is_wsl)
            return "WAYLAND_DISPLAY is set in this WSL environment, but XDG_RUNTIME_DIR is missing. Start Quillmere from a "
                   "WSLg-enabled terminal or ensure the WSLg session variables are exported.";
        return "WAYLAND_DISPLAY is set, but XDG_RUNTIME_DIR is missing. Launch Quillmere from an active desktop session.";
    }
    if (e.is_wsl)
        return "No GUI session detected in this WSL environment. Quillmere requires WSLg with WAYLAND_DISPLAY or DISPLAY set "
               "to open windows.";
    return "No GUI session detected. Quillmere requires an X11 or Wayland session to open windows. Launch it from an active "
           "desktop session.";
}

}
