#pragma once

// The start-up probe: with QUILLMERE_PERF_STARTUP_PROBE on, repository
// windows report "first_paint", "first_interactive" and "repos_loaded" as
// one line each on standard error ("QUILLMERE_PERF_STARTUP_EVENT " and a JSON
// object), may quit once start-up is complete, and may skip restoring the
// saved session, so that an outside harness can time comparable starts.

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui::startup_probe {

struct StartupProbeConfig {
    bool enabled = false;
    bool disable_auto_restore = false;
    bool auto_exit = false;
    std::optional<size_t> expect_ready_repos;
};

enum class StartupProbeEvent : uint8_t { FirstPaint, FirstInteractive, ReposLoaded };

/// The settings, read from the environment once per process.
StartupProbeConfig const& config();

/// A switch variable: "1", "on", "yes" or "true", trimmed and in any letter case.
bool env_flag(char const* name);
/// A count variable: a trimmed unsigned decimal with an optional "+".
std::optional<size_t> env_count(char const* name);
/// The same reading of a value (for tests).
bool parse_flag(std::string_view value);
std::optional<size_t> parse_count(std::string_view value);

std::string_view event_name(StartupProbeEvent event);
/// The event's fields every line carries, keys in ascending order.
nlohmann::json base_payload(StartupProbeEvent event);
/// Writes one probe line to standard error.
void emit_payload(nlohmann::json payload);
/// "VmRSS" of a /proc/self/status text, in KiB.
std::optional<uint64_t> rss_kib_from_status(std::string_view status);

/// Process-wide markers: which window reports is decided by exchange.
extern std::atomic<bool> FIRST_PAINT_EMITTED;
extern std::atomic<bool> FIRST_INTERACTIVE_EMITTED;
/// Last reported counts: ready in the low, total in the high 32 bits.
extern std::atomic<uint64_t> LAST_REPO_PROGRESS_SNAPSHOT;

/// Reports the repository counts of a snapshot when they changed; answers
/// whether start-up is now complete (and the application should quit).
bool note_repo_progress(size_t ready, size_t total);
/// Whether an auto-exit run has seen as many ready repositories as it waits for (the last progress noted).
bool expected_repos_ready();

}
