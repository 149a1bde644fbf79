#pragma once

// The two halves of the dispatch, each in its own file to keep their
// translation units small: one case per `Msg` kind, one per result kind.

#include "state/reducer/handlers.h"

namespace state::reducer {

/// What one call of `reduce_inner` works on.
struct Reduction {
    EffectList& effects;
    RepoHandles& repo_handles;
    uint64_t& next_repo_id;
    AppState& state;
};

/// The case of a message that passed the gate; moves out the fields its handler takes.
void dispatch_message(Reduction& reduction, Msg& message);

/// The case of a job result; results are never refused.
void dispatch_result(Reduction& reduction, InternalMsg& result);

}
