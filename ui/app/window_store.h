#pragma once

// A repository window's store: the reducer and effect scheduling plugged
// into a new store, seeded with the process's git runtime.

#include "state/store/app_store.h"

#include <memory>

namespace foundation {
class GitBackend;
}

namespace ui::app {

/// Whether a store opens the repositories asked of it; false while the
/// reducer's open handler or effect scheduling is not part of the build.
bool stores_open_repositories();

/// Creates a window's store (its worker thread starts at once).
state::store::AppStore new_window_store(std::shared_ptr<foundation::GitBackend> backend);

}
