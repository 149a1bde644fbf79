#pragma once

// A repository window's store: the reducer and effect scheduling plugged
// into a new store, seeded with the process's git runtime.

#include "state/store/app_store.h"

#include <memory>

namespace foundation {
class GitBackend;
}

namespace ui::app {

/// Creates a window's store (its worker thread starts at once).
state::store::AppStore new_window_store(std::shared_ptr<foundation::GitBackend> backend);

}
