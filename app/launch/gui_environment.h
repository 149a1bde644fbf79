#pragma once

// What the process can tell about the desktop session it runs in, and the
// explanation shown when no window can be opened.

#include <functional>
#include <optional>
#include <string>

namespace app {

struct LinuxGuiEnvironment {
    bool wsl = false;
    bool display = false;         // DISPLAY set and not empty
    bool wayland_display = false; // WAYLAND_DISPLAY set and not empty
    bool xdg_runtime_dir = false; // XDG_RUNTIME_DIR set and not empty
    bool display_set = false;         // DISPLAY set, perhaps empty
    bool wayland_display_set = false; // WAYLAND_DISPLAY set, perhaps empty

    /// Reads the four facts from the environment (and the kernel release for WSL).
    static LinuxGuiEnvironment detect();
    /// Why no window can be opened in this environment.
    std::string launch_failure_message() const;
    /// Whether a window can be attempted at all.
    bool can_launch() const { return display || (wayland_display && xdg_runtime_dir); }
};

}
