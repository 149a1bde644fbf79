#include "state/msg/store_event.h"

#include <fmt/format.h>

namespace state::store::send_diagnostics {

void try_send_state_changed_or_log(StoreEventSender const& events, StoreInstanceId store_id, bool accepting)
{
    // A full channel already tells the window to read the model.
    if (events.try_send(StoreEvent {}) == SendStatus::Closed && accepting)
        record(SendFailureKind::StoreEvent, "store worker loop state notification", fmt::format("store_id={}", store_id.value));
}

}
