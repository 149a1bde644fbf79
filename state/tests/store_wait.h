#pragma once

// Waiting for a store's worker in tests: the snapshot is checked after each
// notification until it satisfies the condition.

#include "state/store/app_store.h"

#include <chrono>
#include <functional>
#include <optional>

namespace state::store {

/// Waits until the store's snapshot satisfies `done`; a store that stops notifying for a minute fails the wait.
inline bool wait_for(AppStore const& store, std::function<bool(AppState const&)> const& done)
{
    for (;;) {
        if (done(*store.snapshot()))
            return true;
        std::optional<StoreEvent> event;
        if (store.events()->recv_timeout(std::chrono::seconds(60), event) != RecvStatus::Received)
            return done(*store.snapshot());
    }
}

}
