#pragma once

// Each repository's command log: one entry for every finished git command
// and every commit, newest last, at most 200. The summary of an entry is what
// the activity panel shows, and the summary of the newest failure is what
// the repository's error card and the failed-operation dialog repeat.

#include "state/model/repo.h"
#include "state/msg/repo_command_kind.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace state::reducer::command_log {

/// One row of an outcome table: the text to look for and what it means.
struct OutcomeRule {
    enum class Match : uint8_t { Contains, StartsWith };
    Match match;
    std::string_view pattern;
    std::string_view outcome;
};

/// The outcome of the first rule that matches `text`, else `fallback`.
std::string_view outcome(std::string_view text, std::span<OutcomeRule const> rules, std::string_view fallback);

/// "Cherry-pick" when the command line (or the failed git command of `error`) is a cherry-pick, else "Rebase".
std::string_view sequencer_label(std::string_view command_line, std::optional<foundation::Error> const& error);

/// Appends the entry of a finished git command: its one-line summary on success, the failure summary otherwise.
void push_command_log(RepoState& repo, bool ok, RepoCommandKind const& command, CommandOutput const& output,
    std::optional<foundation::Error> const& error);

/// Appends an entry the reducer writes itself (commits, blocked pushes, conflict events); stamped now.
void push_action_log(RepoState& repo, bool ok, std::string command, std::string summary, std::optional<foundation::Error> const& error);

}
