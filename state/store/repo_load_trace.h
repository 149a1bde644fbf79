#pragma once

// An optional timestamped trace of repository loads across the store's
// threads, for diagnosing slow or lost loads. The destination is chosen once
// per process from QUILLMERE_REPO_LOAD_TRACE (a file) or
// QUILLMERE_TRACE_REPO_LOADS (standard error); by default nothing is written
// and callers skip building their lines.

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace state::store::repo_load_trace {

enum class TargetKind : uint8_t { Disabled, Stderr, File };

/// Where the trace goes, decided from the environment the first time it is asked.
TargetKind target();

/// True when lines are written; callers test it before formatting costly arguments.
bool enabled();

/// Writes one trace line with the given message.
void record_line(std::string_view message);

/// Formats and writes one trace line when the trace is on; costs one check when off.
template<typename... Args>
void record(fmt::format_string<Args...> format, Args&&... args)
{
    if (!enabled())
        return;
    record_line(fmt::format(format, std::forward<Args>(args)...));
}

/// The line as written: "[repo-load-trace +S.MMMs thread=ThreadId(N)] message".
std::string format_line(std::chrono::steady_clock::duration elapsed, uint64_t thread_number, std::string_view message);

/// The leading run of letters, digits and underscores of a debug text, or the whole text when it has none.
std::string_view leading_name(std::string_view debug_text);

/// This thread's process-unique number, as shown in trace lines.
uint64_t current_thread_number();

namespace testing {
/// Decides the destination from the environment again; for tests of the destination rules only.
TargetKind resolve_target_for_test();
}

}
