#pragma once

// Records of commands run for the user and of conflict resolution: the output
// of every `_with_output` operation, conflict sides and stages, the external
// merge tool's result, and the check for conflict markers left in a file.

#include "foundation/error/error.h"
#include "foundation/util/shared_string.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// The git command an operation ran, as shown in the command log.
struct CommandOutput {
    std::string command;
    std::string stdout_text; // `stdout` in the diagnostic form
    std::string stderr_text; // `stderr` in the diagnostic form
    std::optional<int32_t> exit_code;

    std::string debug_text() const;
    friend bool operator==(CommandOutput const&, CommandOutput const&) = default;
};

/// Which side of a conflict to take.
enum class ConflictSide : uint8_t {
    Ours,
    Theirs,
};
std::string_view debug_name(ConflictSide side);

/// The index stages of one conflicted file; an absent stage does not exist.
struct ConflictFileStages {
    std::filesystem::path path;
    std::optional<SharedBytes> base;
    std::optional<SharedBytes> ours;
    std::optional<SharedBytes> theirs;

    std::string debug_text() const;
    /// Stages compare by content.
    friend bool operator==(ConflictFileStages const& a, ConflictFileStages const& b);
};

/// The outcome of running the external merge tool on one file.
struct MergetoolResult {
    std::string tool_name;
    std::string command; // what was run, as shown to the user
    std::string stdout_text;
    std::string stderr_text;
    std::optional<int32_t> exit_code;
    /// Whether the conflict was judged resolved and the result staged.
    bool resolved = false;
    /// The merged file's bytes after the tool; present only when resolved and the file exists.
    std::optional<std::string> merged;

    /// A successful run as the command-log entry "mergetool (<tool>)"; an
    /// unsuccessful one as the error "Mergetool '<tool>' did not complete successfully".
    Result<CommandOutput> to_command_output() const;

    std::string debug_text() const;
    friend bool operator==(MergetoolResult const&, MergetoolResult const&) = default;
};

/// How many conflict-marker lines a text holds.
struct ConflictMarkerCount {
    size_t marker_lines = 0;
    bool has_markers = false;

    friend bool operator==(ConflictMarkerCount const&, ConflictMarkerCount const&) = default;
};

/// Counts lines starting with seven '<', '|', '=' or '>' (a resolved file has none).
ConflictMarkerCount validate_conflict_resolution_text(std::string_view text);

}
