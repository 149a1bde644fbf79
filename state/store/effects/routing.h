#pragma once

// Which of the store's pools runs each kind of effect. Cancellations and the
// abort of a clone act at once on the worker thread and take no pool.

#include "state/msg/effect.h"

#include <cstdint>
#include <string_view>

namespace state::store::effects {

enum class EffectPool : uint8_t { None, Primary, RepoLoad, Metadata, SessionPersist };

std::string_view debug_name(EffectPool pool);

/// The pool an effect of this kind is queued on.
EffectPool effect_pool(EffectKind kind);

/// Whether an effect of this kind is carried out whatever the git executable's state.
bool runs_without_git(EffectKind kind);

}
