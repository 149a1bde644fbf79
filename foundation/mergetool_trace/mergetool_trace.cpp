#include "foundation/mergetool_trace/mergetool_trace.h"

#include "foundation/process/output_text.h"

#include <cstdio>
#include <utility>
#include <cstdlib>
#include <fmt/format.h>

namespace foundation::mergetool_trace {

namespace {

bool logging_enabled()
{
    static bool const enabled = [] {
        char const* value = std::getenv("QUILLMERE_TRACE_MERGETOOL_BOOTSTRAP");
        return value && std::string_view(value) != "0";
    }();
    return enabled;
}

struct State {
    bool attached = false;
    std::shared_ptr<capture::Sink> sink;
};

State& thread_state()
{
    thread_local State state;
    return state;
}

template<typename T>
std::string debug_optional(std::optional<T> const& value)
{
    if (!value)
        return "None";
    if constexpr (std::is_same_v<T, bool>)
        return *value ? "Some(true)" : "Some(false)";
    else if constexpr (std::is_same_v<T, MergetoolTraceRenderingMode>)
        return fmt::format("Some({})", debug_name(*value));
    else
        return fmt::format("Some({})", *value);
}

std::string side(MergetoolTraceSideStats const& stats)
{
    return fmt::format("MergetoolTraceSideStats {{ bytes: {}, lines: {} }}", debug_optional(stats.bytes), debug_optional(stats.lines));
}

}

std::string_view debug_name(MergetoolTraceStage stage)
{
    switch (stage) {
    case MergetoolTraceStage::LoadConflictSession: return "LoadConflictSession";
    case MergetoolTraceStage::LoadConflictFileStages: return "LoadConflictFileStages";
    case MergetoolTraceStage::LoadCurrentReuse: return "LoadCurrentReuse";
    case MergetoolTraceStage::LoadCurrentRead: return "LoadCurrentRead";
    case MergetoolTraceStage::ParseConflictMarkers: return "ParseConflictMarkers";
    case MergetoolTraceStage::GenerateResolvedText: return "GenerateResolvedText";
    case MergetoolTraceStage::SideBySideRows: return "SideBySideRows";
    case MergetoolTraceStage::BuildInlineRows: return "BuildInlineRows";
    case MergetoolTraceStage::BuildThreeWayConflictMaps: return "BuildThreeWayConflictMaps";
    case MergetoolTraceStage::ComputeThreeWayWordHighlights: return "ComputeThreeWayWordHighlights";
    case MergetoolTraceStage::ComputeTwoWayWordHighlights: return "ComputeTwoWayWordHighlights";
    case MergetoolTraceStage::ConflictResolverInputSetText: return "ConflictResolverInputSetText";
    case MergetoolTraceStage::ResolvedOutlineRecompute: return "ResolvedOutlineRecompute";
    case MergetoolTraceStage::ConflictResolverBootstrapTotal: return "ConflictResolverBootstrapTotal";
    }
    return "LoadConflictSession";
}

std::string_view debug_name(MergetoolTraceRenderingMode mode)
{
    return mode == MergetoolTraceRenderingMode::EagerSmallFile ? "EagerSmallFile" : "StreamedLargeFile";
}

std::string format_event(MergetoolTraceEvent const& event)
{
    std::string path = event.path ? process::output_text::bytes_to_text_lossy(event.path->native()) : "-";
    double elapsed_ms = static_cast<double>(event.elapsed.count()) / 1e6;
    return fmt::format("[mergetool-trace] stage={} path={} elapsed_ms={:.3f} rss_kib={} mode={} whole_block_diff={} "
                       "full_output={} full_syntax={} base={} ours={} theirs={} current={} diff_rows={} inline_rows={} "
                       "conflicts={} resolved_lines={}",
        debug_name(event.stage), path, elapsed_ms, debug_optional(event.rss_kib), debug_optional(event.mode),
        debug_optional(event.whole_block_diff), debug_optional(event.full_output), debug_optional(event.full_syntax),
        side(event.base), side(event.ours), side(event.theirs), side(event.current), debug_optional(event.diff_rows),
        debug_optional(event.inline_rows), debug_optional(event.conflicts), debug_optional(event.resolved_lines));
}

bool is_enabled()
{
    return thread_state().attached || logging_enabled();
}

void record(MergetoolTraceEvent event)
{
    if (logging_enabled()) {
        std::string line = format_event(event) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    auto& state = thread_state();
    if (state.attached && state.sink) {
        std::lock_guard guard(state.sink->lock);
        state.sink->events.push_back(std::move(event));
    }
}

namespace capture {

MergetoolTraceCaptureGuard attach_capture(std::shared_ptr<Sink> const& sink)
{
    auto& state = thread_state();
    bool previous_attached = state.attached;
    state.attached = true;
    std::shared_ptr<Sink> previous = std::exchange(state.sink, sink);
    return MergetoolTraceCaptureGuard(std::move(previous), previous_attached);
}

MergetoolTraceCaptureGuard::~MergetoolTraceCaptureGuard()
{
    if (m_owned) {
        std::lock_guard guard(m_owned->lock);
        m_owned->events.clear();
    }
    auto& state = thread_state();
    state.attached = m_previous_attached;
    state.sink = std::move(m_previous);
}

std::shared_ptr<Sink> current_sink()
{
    auto& state = thread_state();
    return state.attached ? state.sink : nullptr;
}

}

}
