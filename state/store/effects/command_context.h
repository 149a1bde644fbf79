#pragma once

// What a tracked git command acts on, in the one line shown beside its label
// while it runs ("main → origin/main", "3 commits · Fix the parser", a path).
// Built on the worker thread when the command is scheduled.

#include "state/msg/repo_command_kind.h"

#include <optional>
#include <string>

namespace state::store::effects {

/// The context text of a command kind, on one line; none when it would be blank.
std::optional<std::string> repo_command_context(RepoCommandKind const& kind);

/// The word that names a pull mode in context texts; empty for the default mode.
std::string_view pull_mode_word(PullMode mode);

}
