#pragma once

// The machinery behind rebases and cherry-picks that may stop half way: the
// step runner that tells a stop with progress from a failure, the planned
// interactive rebase that stands in for git's editors, and the cherry-pick
// step runner that skips picks already in HEAD.

#include "foundation/domain/commit_id.h"
#include "foundation/error/error.h"
#include "foundation/services/command.h"
#include "foundation/services/rebase.h"
#include "foundation/process/process_command.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo {
class BackendRepo;
}

namespace git_backend::repo::history::sequencer {

/// The text an already-applied pick reports as its whole standard output.
inline constexpr std::string_view already_applied_marker = "QUILLMERE_CHERRY_PICK_ALREADY_APPLIED";

/// The non-merge commits of base..HEAD, oldest first, as `Pick` entries.
foundation::Result<std::vector<foundation::InteractiveRebaseEntry>> list_commits(BackendRepo& repo, std::string_view base);

/// Runs a rebase command; a stop that made progress is returned as output with git's exit code.
foundation::Result<foundation::CommandOutput> run_rebase_step(BackendRepo& repo, foundation::process::ProcessCommand command,
    std::string_view label);

/// Runs `git rebase -i` onto `base` carrying out exactly `plan`, without any editor shown.
foundation::Result<foundation::CommandOutput> run_planned_rebase(BackendRepo& repo,
    std::span<foundation::InteractiveRebaseEntry const> plan, std::string_view base, bool autostash, std::string_view label);

/// Runs a cherry-pick command, skipping picks whose changes are already in HEAD.
foundation::Result<foundation::CommandOutput> run_cherry_pick_step(BackendRepo& repo,
    foundation::process::ProcessCommand command, std::string_view label);

/// Whether the paused cherry-pick stopped only because its changes are already in HEAD.
foundation::Result<bool> pick_became_empty(BackendRepo& repo);

/// Writes the note naming the parent a merge-commit pick uses as mainline.
foundation::Result<void> note_mainline(BackendRepo const& repo, std::string_view commit, std::string_view parent);

/// The todo word of an action.
std::string_view action_word(foundation::InteractiveRebaseAction action);

}
