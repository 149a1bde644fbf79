#pragma once

// The profile in force: the main window's, or, with no window, the one the
// profiles file names. Only the main window changes profile on request.

#include "state/profile/profile.h"
#include "toolkit/app/app.h"

#include <optional>

namespace ui::app {

std::optional<state::profile::Profile> active_profile(toolkit::App& app);

/// With no window, makes the profile the file's active one (its repositories
/// open in the next window); an unpinned main window switches to it.
void switch_active_profile(toolkit::App& app, state::profile::ProfileId id);

}
