#pragma once

// The one entry through which every windowed mode starts the UI: the main
// window and the focused mergetool window. It creates the application over
// the desktop platform, runs the launch sequence (fonts, quit policy, the
// shared backend, the first window) and then the event loop on the calling
// thread until the application quits.

#include "ui/app/launch_config.h"
#include "ui/app/ui_launch_error.h"

#include <expected>
#include <memory>

namespace foundation {
class GitBackend;
}

namespace ui::app {

/// Runs the windowed application until it quits. Fails (with `stage` left to
/// the caller) when the display cannot be reached or the first window cannot open.
std::expected<void, UiLaunchError> run_windowed_app(std::shared_ptr<foundation::GitBackend> backend,
    WindowLaunchConfig config);

}
