#pragma once

// The answers an effect gets when its work cannot run: the result messages
// its job would send had it failed, each carrying the error. They stand in
// for every git effect while no usable git executable is known, and for
// jobs this build does not carry out yet.

#include "state/store/store_context.h"

namespace state::store::effects {

/// The error of the answers while git is unavailable: the probe's detail, exactly.
foundation::Error git_unavailable_error(GitRuntimeState const& runtime);

/// Sends at once the result messages of `effect`, each with its own copy of `error`.
/// The selection-driven loads answer only while their selection still exists.
void send_failure_answers(StateLock const& state, StoreWorkerSender const& sender, Effect effect, foundation::Error const& error);

/// Answers an effect while the git executable is unavailable.
void send_unavailable_git_effect_result(StateLock const& state, StoreWorkerSender const& sender, Effect effect, GitRuntimeState const& runtime);

}
