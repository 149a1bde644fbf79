#pragma once

// While the git executable is unavailable the reducer refuses most
// repository messages: they change nothing and yield no effects. Window,
// tab, prompt and view messages, and every job result, still apply.

#include "state/msg/message.h"

namespace state::reducer {

/// Whether a message of this kind applies also while git is unavailable.
bool applies_without_git(MsgKind kind);

}
