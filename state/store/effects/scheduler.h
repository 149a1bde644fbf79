#pragma once

// Where an effect returned by the reducer turns into work. The worker calls
// `schedule_effect` once per effect, in order, after publishing the
// reduction; it queues a job on one of the store's pools, answers at once
// while git is unavailable, or acts inline (cancellations). It never waits
// and never does repository work on the worker thread.

#include "state/store/store_context.h"

namespace state::store::effects {

void schedule_effect(ScheduleContext& context, StoreWorkerSender sender, Effect effect);

/// Plugs the scheduler into a store's services.
void install_effect_scheduler(StoreServices& services);

}
