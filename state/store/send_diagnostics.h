#pragma once

// Lost cross-thread messages leave a trace: every failed send is counted per
// kind for the whole process and reported with its sender's label on
// standard error. Failures are never returned to the sender.

#include "foundation/process/write_stderr_line.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace state::store {

/// The sender whose message could not be delivered.
enum class SendFailureKind : uint8_t {
    StoreDispatch,
    ExecutorQueue,
    EffectMessage,
    RepoMonitorMessage,
    StoreEvent,
};

std::string_view send_failure_kind_name(SendFailureKind kind);

/// What the file monitor could not do.
enum class MonitorFailureKind : uint8_t {
    Start,
    Stop,
    Join,
};

std::string_view monitor_failure_kind_name(MonitorFailureKind kind);

namespace send_diagnostics {

/// Counts one failed send of `kind` and prints its line; returns the new total of that kind.
uint64_t record(SendFailureKind kind, std::string_view label, std::optional<std::string_view> detail = std::nullopt);

/// The number of failed sends of `kind` so far in this process.
uint64_t failure_count(SendFailureKind kind);

}

/// Counts one monitor failure and prints its line; returns the new total of that kind.
uint64_t report_monitor_failure(MonitorFailureKind kind, std::string_view context, std::string_view detail);

/// The number of monitor failures of `kind` so far in this process.
uint64_t monitor_failure_count(MonitorFailureKind kind);

using foundation::process::write_stderr_line;

}
