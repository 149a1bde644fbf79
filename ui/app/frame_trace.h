#pragma once

// A diagnostic switched on and off on demand: while it runs, every frame of
// every window is timed, and every 3 seconds one block is appended to
// "frame-trace.log" in the temporary folder, one line per window (frames,
// frames per second, draw time, waiting, invalidations).

#include "toolkit/app/app.h"
#include "toolkit/app/task.h"
#include "toolkit/window/frame_profiler.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui::app {

/// Present exactly while the trace runs; dropping it stops the collector.
struct FrameTrace {
    std::shared_ptr<toolkit::Task> collector;
};

namespace frame_trace_report {

/// One window's share of a block.
struct Window {
    toolkit::Duration draw_total {};
    toolkit::Duration draw_max {};
    toolkit::Duration wait_total {};
    uint64_t invalidations = 0;
    uint32_t frames = 0;
    uint32_t waits = 0;
};

inline constexpr int block_seconds = 3;

std::filesystem::path report_path();
std::string header_line(std::string_view version);
/// Folds the records into per-window aggregates, by window id.
std::map<toolkit::WindowId, Window> aggregate(std::vector<toolkit::FrameRecord> const& records);
/// One block: the elapsed time, then a line per window that drew (labels by id; "other window" otherwise).
std::string format_block(std::chrono::seconds elapsed, std::map<toolkit::WindowId, Window> const& windows,
    std::map<toolkit::WindowId, std::string> const& labels);
/// The label of every registered repository window: its repositories' names, "no repository", " (pinned)".
std::map<toolkit::WindowId, std::string> window_labels(toolkit::App& app);

}

/// Starts the trace when it is off, stops it when on; `window` shows what happened.
void toggle_frame_trace(toolkit::App& app, toolkit::WindowId window);

}
