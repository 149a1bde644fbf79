#pragma once

// The notification a store posts to its window after each handled message.
// Its channel holds at most one: a pending notification absorbs the next.

#include "state/store/channel.h"
#include "state/store/worker_channel.h"

namespace state {

/// Tells the window to read a new snapshot; carries nothing.
struct StoreEvent { };

using StoreEventSender = store::Sender<StoreEvent>;
using StoreEventReceiver = store::Receiver<StoreEvent>;

namespace store::send_diagnostics {
/// Posts one notification without blocking; a closed channel is reported only while the store accepts messages.
void try_send_state_changed_or_log(StoreEventSender const& events, StoreInstanceId store_id, bool accepting);
}

}
