#include "state/reducer/conflict_telemetry.h"

#include "foundation/process/output_text.h"
#include "foundation/util/debug_text.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

namespace state::reducer::command_log {

namespace {

std::string_view mode_word(ConflictAutosolveMode mode)
{
    switch (mode) {
    case ConflictAutosolveMode::Safe:
        return "safe";
    case ConflictAutosolveMode::Regex:
        return "regex";
    case ConflictAutosolveMode::History:
        return "history";
    }
    return "safe";
}

}

std::string conflict_autosolve_telemetry_command(ConflictAutosolveMode mode, std::optional<std::filesystem::path> const& path)
{
    std::string command = fmt::format("telemetry.conflict_autosolve.{}", mode_word(mode));
    if (!path)
        return command;
    namespace output_text = foundation::process::output_text;
    std::string const& bytes = path->native();
    command += ' ';
    if (foundation::text_utils::is_utf8(bytes))
        command += bytes;
    else // quoted, with each invalid byte escaped, so that distinct paths stay distinct
        command += foundation::debug::quoted(output_text::bytes_to_text_preserving_utf8(bytes));
    return command;
}

std::string conflict_autosolve_telemetry_summary(ConflictAutosolveMode mode, std::optional<std::filesystem::path> const& path,
    uint64_t total_conflicts_before, uint64_t total_conflicts_after, uint64_t unresolved_before, uint64_t unresolved_after,
    ConflictAutosolveStats const& stats)
{
    uint64_t resolved = stats.pass1 + stats.pass2_split + stats.pass1_after_split + stats.regex + stats.history;
    std::string details;
    auto add_count = [&](std::string_view name, uint64_t count) {
        if (count == 0)
            return;
        if (!details.empty())
            details += ", ";
        details += fmt::format("{}={}", name, count);
    };
    add_count("pass1", stats.pass1);
    add_count("pass2_split", stats.pass2_split);
    add_count("pass1_after_split", stats.pass1_after_split);
    add_count("regex", stats.regex);
    add_count("history", stats.history);
    if (details.empty())
        details = "details=none";
    std::string where = path ? " in " + foundation::process::output_text::bytes_to_text_lossy(path->native()) : std::string();
    return fmt::format("Conflict autosolve ({}): resolved {}; unresolved {} -> {}; conflicts {} -> {}{} ({})", mode_word(mode), resolved,
        unresolved_before, unresolved_after, total_conflicts_before, total_conflicts_after, where, details);
}

void record_conflict_autosolve_run(RepoState& repo, message::RecordConflictAutosolveTelemetry const& run)
{
    push_action_log(repo, true, conflict_autosolve_telemetry_command(run.mode, run.path),
        conflict_autosolve_telemetry_summary(run.mode, run.path, run.total_conflicts_before, run.total_conflicts_after, run.unresolved_before,
            run.unresolved_after, run.stats),
        std::nullopt);
}

}
