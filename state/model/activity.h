#pragma once

// Activity records of a repository: diagnostics, the command log and the
// tracked git commands with their hooks and output.

#include "state/model/loadable.h"
#include "state/msg/debug_text.h"
#include "state/msg/record_types.h"
#include "state/msg/repo_command_kind.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace state {

inline constexpr size_t activity_list_limit = 200;

/// One diagnostic message of a repository or the window.
struct DiagnosticEntry {
    std::string message;
    WallTime time;
    uint8_t kind = 1;

    bool operator==(DiagnosticEntry const&) const = default;
};

/// One line of a repository's command log, written by the reducer.
struct CommandLogEntry {
    /// The tracked operation whose result was being applied when the entry was written.
    std::optional<GitOperationId> operation_id;
    WallTime time;
    bool ok = true;
    /// Whether the entry stands out in the activity panel; hunk staging entries, frequent and small, do not.
    bool notable = true;
    std::string command;
    std::string summary;
    std::string stdout_text;
    std::string stderr_text;

    bool operator==(CommandLogEntry const&) const = default;
};

/// One piece of output of a tracked git command.
struct GitHookOutputChunk {
    foundation::SharedString text;
    GitOutputStream stream;
};

/// One hook process git ran for an operation.
struct GitHookRun {
    HookExecutionId id;
    std::string name;
    std::optional<int32_t> exit_code;
    std::optional<std::chrono::nanoseconds> duration;
    uint8_t status = 0; // 0 running, 1 passed, 2 failed, 3 interrupted
};

/// The activity record of one tracked git command.
struct GitHookOperation {
    std::string label;
    std::vector<GitHookRun> runs;
    std::string last_line;
    std::optional<std::string> detail;
    WallTime started_at;
    std::optional<WallTime> finished_at;
    std::optional<std::chrono::nanoseconds> duration;
    std::shared_ptr<std::deque<GitHookOutputChunk>> output = std::make_shared<std::deque<GitHookOutputChunk>>();
    std::optional<uint64_t> output_generation; // the model generation that made `output` its own
    GitOperationId id;
    uint64_t output_bytes = 0;
    bool truncated = false;
    uint8_t status = 0; // 0 running, 1 cancel requested, 2 succeeded, 3 succeeded with a failed hook, 4 failed, 5 cancelled, 6 timed out

    /// All output kept, after a notice line when older output was dropped.
    std::string combined_output() const;

    /// The output queue to append to, in a model of `generation` (`AppState::generation`): a queue
    /// this generation has not made its own yet may be shared with snapshots and is copied first.
    std::deque<GitHookOutputChunk>& output_mut(uint64_t generation);
};

/// The line that precedes the output of an operation whose older output was dropped.
inline constexpr std::string_view truncated_output_notice = "[Earlier hook output was truncated]";

/// Appends to a list bounded to the newest `activity_list_limit` entries.
template<typename T>
void push_bounded(std::vector<T>& list, T entry)
{
    list.push_back(std::move(entry));
    if (list.size() > activity_list_limit)
        list.erase(list.begin(), list.begin() + static_cast<ptrdiff_t>(list.size() - activity_list_limit));
}

}
