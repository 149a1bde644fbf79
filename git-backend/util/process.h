#pragma once

// Waiting for a git child with a time-out and cancellation, and ending its
// whole process group (SIGTERM, then SIGKILL when a member is still alive
// two seconds later).

#include "foundation/error/error.h"
#include "foundation/process/child_process.h"
#include "foundation/services/cancellation.h"

#include <chrono>
#include <optional>
#include <sys/types.h>

namespace git_backend::util::process {

/// How waiting for a child ended.
struct WaitOutcome {
    int status = 0;
    bool was_cancelled = false;
    bool was_timed_out = false;
    std::chrono::steady_clock::time_point started;
};

/// Waits for the child; on cancellation (either token) or time-out ends its group first.
foundation::Result<WaitOutcome> wait(foundation::process::Child& child, std::chrono::nanoseconds timeout,
    std::optional<foundation::CancellationToken> const& caller,
    std::optional<foundation::CancellationToken> const& operation);

/// Ends the child's whole process group and returns the child's wait status.
foundation::Result<int> end_group(foundation::process::Child& child);

/// What a scan of "/proc" found for one process group.
enum class GroupScan : uint8_t { LiveMember, OnlyDeadMembers, NoMembers, Unreadable };

/// Scans "/proc" for the members of the group `pgid`.
GroupScan scan_group(pid_t pgid);

/// The state letter and process group from the text of "/proc/<pid>/stat".
struct StatFields {
    char state = 0;
    int32_t pgrp = 0;
};
std::optional<StatFields> parse_stat(std::string_view stat);

/// True when either token is cancelled.
bool any_cancelled(std::optional<foundation::CancellationToken> const& caller,
    std::optional<foundation::CancellationToken> const& operation);

}
