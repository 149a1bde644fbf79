#pragma once

// The command-log entry of an automatic conflict-resolution run: the
// resolver reports each run so that the activity panel can show what the
// passes resolved.

#include "state/model/repo.h"
#include "state/reducer/command_log.h"
#include "state/msg/message.h"

#include <filesystem>
#include <optional>
#include <string>

namespace state::reducer::command_log {

/// "telemetry.conflict_autosolve.<mode>", then a space and the path when there is one.
std::string conflict_autosolve_telemetry_command(ConflictAutosolveMode mode, std::optional<std::filesystem::path> const& path);

/// The one-line account of a run: what it resolved, the counts before and after, and the passes that acted.
std::string conflict_autosolve_telemetry_summary(ConflictAutosolveMode mode, std::optional<std::filesystem::path> const& path,
    uint64_t total_conflicts_before, uint64_t total_conflicts_after, uint64_t unresolved_before, uint64_t unresolved_after,
    ConflictAutosolveStats const& stats);

/// Records one run reported by the conflict resolver as a successful command-log entry.
void record_conflict_autosolve_run(RepoState& repo, message::RecordConflictAutosolveTelemetry const& run);

}
