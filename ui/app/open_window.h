#pragma once

// Opening repository windows: every repository window comes from
// `open_quillmere_window`, sized and scaled from the session, with its own
// store and root view. `activate_quillmere_window` brings one back to the
// front, `open_or_focus_main_window` serves requests that need some main window.

#include "toolkit/app/app.h"
#include "ui/app/launch_config.h"

#include <memory>
#include <set>

namespace foundation {
class GitBackend;
}

namespace toolkit {
class TextBackend;
}

namespace ui {
class QuillmereView;
}

namespace ui::app {

/// The windows hidden to the tray.
struct HiddenWindows {
    std::set<toolkit::WindowId> windows;
};

/// The text system every window draws with (set by the launch; tests keep the default).
struct UiText {
    std::shared_ptr<toolkit::TextBackend> backend;
};

/// The shared git backend, for code that opens windows without being handed it.
struct AppBackend {
    std::shared_ptr<foundation::GitBackend> backend;
};

/// Size and scale of a new window, from the session and the current UI scale.
struct WindowGeometry {
    toolkit::Size size;
    toolkit::Size minimum;
    float scale = 1;
};
WindowGeometry window_geometry(std::optional<uint32_t> session_width, std::optional<uint32_t> session_height,
    uint32_t scale_percent);

/// Opens a repository window for `config`; fails with "failed to open main Quillmere window: ...".
toolkit::UiResult<toolkit::WindowHandle<QuillmereView>> open_quillmere_window(toolkit::App& app,
    std::shared_ptr<foundation::GitBackend> backend, WindowLaunchConfig const& config);

/// Shows a hidden window again and raises it; "window not found" when it is gone.
toolkit::UiResult<void> activate_quillmere_window(toolkit::App& app, toolkit::WindowId id);

/// Raises the main window, or opens one when there is none.
void open_or_focus_main_window(toolkit::App& app, std::shared_ptr<foundation::GitBackend> backend);

}
