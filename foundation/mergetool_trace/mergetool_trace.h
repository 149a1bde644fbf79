#pragma once

// Timings of the merge tool's costly start-up stages, written to standard
// error when QUILLMERE_TRACE_MERGETOOL_BOOTSTRAP is set and captured in
// memory on threads attached to a capture.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::mergetool_trace {

enum class MergetoolTraceStage : uint8_t {
    LoadConflictSession,
    LoadConflictFileStages,
    LoadCurrentReuse,
    LoadCurrentRead,
    ParseConflictMarkers,
    GenerateResolvedText,
    SideBySideRows,
    BuildInlineRows,
    BuildThreeWayConflictMaps,
    ComputeThreeWayWordHighlights,
    ComputeTwoWayWordHighlights,
    ConflictResolverInputSetText,
    ResolvedOutlineRecompute,
    ConflictResolverBootstrapTotal,
};

enum class MergetoolTraceRenderingMode : uint8_t {
    EagerSmallFile,
    StreamedLargeFile,
};

std::string_view debug_name(MergetoolTraceStage stage);
std::string_view debug_name(MergetoolTraceRenderingMode mode);

struct MergetoolTraceSideStats {
    std::optional<size_t> bytes;
    std::optional<size_t> lines;
};

struct MergetoolTraceEvent {
    MergetoolTraceStage stage = MergetoolTraceStage::LoadConflictSession;
    std::optional<std::filesystem::path> path;
    std::chrono::nanoseconds elapsed { 0 };
    std::optional<uint64_t> rss_kib;
    std::optional<MergetoolTraceRenderingMode> mode;
    std::optional<bool> whole_block_diff;
    std::optional<bool> full_output;
    std::optional<bool> full_syntax;
    MergetoolTraceSideStats base;
    MergetoolTraceSideStats ours;
    MergetoolTraceSideStats theirs;
    MergetoolTraceSideStats current;
    std::optional<size_t> diff_rows;
    std::optional<size_t> inline_rows;
    std::optional<size_t> conflicts;
    std::optional<size_t> resolved_lines;
};

/// The trace line of an event, without its line feed.
std::string format_event(MergetoolTraceEvent const& event);

/// Whether events are wanted: the thread is attached to a capture, or the environment switch is on.
bool is_enabled();
/// Writes the event to standard error when switched on, and captures it on an attached thread.
void record(MergetoolTraceEvent event);

/// Builds and records an event only when tracing is enabled.
template<typename Builder>
void record_with(Builder&& builder)
{
    if (is_enabled())
        record(builder());
}

namespace capture {

/// Events captured from every thread attached to it.
struct Sink {
    std::mutex lock;
    std::vector<MergetoolTraceEvent> events;
};

/// Restores the thread's previous attachment when dropped.
class MergetoolTraceCaptureGuard {
public:
    MergetoolTraceCaptureGuard(std::shared_ptr<Sink> previous, bool previous_attached)
        : m_previous(std::move(previous))
        , m_previous_attached(previous_attached)
    {
    }
    ~MergetoolTraceCaptureGuard();
    MergetoolTraceCaptureGuard(MergetoolTraceCaptureGuard const&) = delete;
    MergetoolTraceCaptureGuard& operator=(MergetoolTraceCaptureGuard const&) = delete;

private:
    std::shared_ptr<Sink> m_previous;
    std::shared_ptr<Sink> m_owned;
    bool m_previous_attached = false;
};

/// Attaches the calling thread to the sink until the guard is dropped.
[[nodiscard]] MergetoolTraceCaptureGuard attach_capture(std::shared_ptr<Sink> const& sink);

/// The sink the calling thread is attached to, to carry over to jobs it schedules.
std::shared_ptr<Sink> current_sink();

}

}
