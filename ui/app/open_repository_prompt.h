#pragma once

// Opening a repository through the desktop's folder chooser; where the
// desktop offers none, the window's own path panel takes its place.

#include "toolkit/app/app.h"

#include <memory>

namespace foundation {
class GitBackend;
}

namespace ui::app {

/// Shows the chooser and returns at once; the chosen folder goes where
/// routing sends it, a dismissed chooser does nothing.
void prompt_open_repository(toolkit::App& app, std::shared_ptr<foundation::GitBackend> backend);

}
