#pragma once

// What kind of graphical desktop the process runs in, read from the
// environment and the kernel release on every call (never cached).

#include <string>

namespace widget_kit {

struct LinuxGuiEnvironment {
    bool is_wsl = false;
    bool has_display = false;
    bool has_wayland_display = false;
    bool has_xdg_runtime_dir = false;

    static LinuxGuiEnvironment detect();
    /// Whether a window can be opened: X11, or Wayland with its runtime directory.
    bool is_usable() const { return has_display || (has_wayland_display && has_xdg_runtime_dir); }
    /// The message shown when no window can be opened.
    static std::string launch_failure_message(LinuxGuiEnvironment const& environment);
};

}
