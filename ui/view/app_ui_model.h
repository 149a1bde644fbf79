#pragma once

// The window's observable copy of its store's state: the latest snapshot and
// how many snapshots the poller has brought in. Every view of the window
// observes it.

#include "state/forward.h"

#include <cstdint>

namespace ui {

struct AppUiModel {
    state::AppStateHandle state;
    /// 0 at creation; one more for every snapshot the poller stores.
    uint64_t revision = 0;
};

}
