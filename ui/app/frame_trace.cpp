#include "ui/app/frame_trace.h"

#include "foundation/version.h"
#include "toolkit/window/window.h"
#include "ui/app/window_registry.h"
#include "ui/view/quillmere_view.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ui::app {

using namespace toolkit;

namespace frame_trace_report {

namespace {

Duration non_negative(Duration d) { return d.count() < 0 ? Duration {} : d; }

double milliseconds(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}

std::filesystem::path report_path() { return std::filesystem::temp_directory_path() / "frame-trace.log"; }

std::string header_line(std::string_view version)
{
    return fmt::format("# Quillmere {} frame trace; one block per {}s, one line per window\n", version, block_seconds);
}

std::map<WindowId, Window> aggregate(std::vector<FrameRecord> const& records)
{
    std::map<WindowId, Window> windows;
    for (auto const& record : records) {
        auto& w = windows[record.window];
        Duration const draw = non_negative(record.end - record.draw_start);
        w.draw_total += draw;
        w.draw_max = std::max(w.draw_max, draw);
        if (record.wait_start) {
            w.wait_total += non_negative(record.end - *record.wait_start);
            ++w.waits;
        }
        w.invalidations += record.invalidations;
        ++w.frames;
    }
    return windows;
}

std::string format_block(std::chrono::seconds elapsed, std::map<WindowId, Window> const& windows,
    std::map<WindowId, std::string> const& labels)
{
    std::string block = fmt::format("t={}s\n", elapsed.count());
    for (auto const& [id, w] : windows) {
        if (w.frames == 0)
            continue;
        auto const label = labels.find(id);
        std::string const wait = w.waits ? fmt::format("{:.1f}ms", milliseconds(w.wait_total) / w.waits) : "-";
        block += fmt::format("  {}: {} frames ({:.0f}/s), draw avg {:.2f}ms max {:.2f}ms, waited avg {}, {} invalidations\n",
            label == labels.end() ? std::string("other window") : label->second, w.frames, double(w.frames) / block_seconds,
            milliseconds(w.draw_total) / w.frames, milliseconds(w.draw_max), wait, w.invalidations);
    }
    if (windows.empty())
        block += "  (no frames)\n";
    return block;
}

std::map<WindowId, std::string> window_labels(toolkit::App& app)
{
    std::map<WindowId, std::string> labels;
    for (auto const& entry : quillmere_window_entries(app)) {
        std::string label;
        for (auto const& path : entry.repo_paths) {
            auto name = path.filename();
            if (name.empty())
                name = path.parent_path().filename();
            if (name.empty())
                continue;
            if (!label.empty())
                label += "+";
            label += name.string();
        }
        if (label.empty())
            label = "no repository";
        if (window_is_pinned(app, entry))
            label += " (pinned)";
        labels.emplace(entry.window.id, std::move(label));
    }
    return labels;
}

}

namespace {

struct Collector {
    std::filesystem::path path;
    Instant start {};
    uint64_t last_seen = 0;
};

void notify(App& app, WindowId window, NoticeKind kind, std::string message)
{
    (void)app.update_window(WindowHandle<QuillmereView> { window },
        [&](QuillmereView& view, Window&, Context<QuillmereView>& cx) { view.push_toast(kind, std::move(message), cx); });
}

void write_block(App& app, Collector& collector)
{
    auto [records, count] = app.global<FrameProfiler>().records_since(collector.last_seen);
    collector.last_seen = count;
    auto const elapsed = std::chrono::duration_cast<std::chrono::seconds>(app.clock().now() - collector.start);
    std::string const block = frame_trace_report::format_block(elapsed, frame_trace_report::aggregate(records),
        frame_trace_report::window_labels(app));
    // Appends only to a report that is still there; a deleted one is not made again.
    if (std::FILE* file = std::fopen(collector.path.c_str(), "r+")) {
        std::fseek(file, 0, SEEK_END);
        std::fwrite(block.data(), 1, block.size(), file);
        std::fclose(file);
    }
}

void schedule_next_block(App& app, std::shared_ptr<Collector> collector)
{
    if (!app.has_global<FrameTrace>())
        return;
    *app.global<FrameTrace>().collector = app.timer(std::chrono::seconds(frame_trace_report::block_seconds), [collector](App& app) {
        if (!app.has_global<FrameTrace>())
            return;
        write_block(app, *collector);
        schedule_next_block(app, collector);
    });
}

}

void toggle_frame_trace(App& app, WindowId window)
{
    if (app.has_global<FrameTrace>()) {
        app.remove_global<FrameTrace>();
        app.global<FrameProfiler>().set_enabled(false);
        notify(app, window, NoticeKind::Info, "Frame trace off");
        return;
    }
    auto collector = std::make_shared<Collector>();
    collector->path = frame_trace_report::report_path();
    std::error_code error;
    if (collector->path.has_parent_path())
        std::filesystem::create_directories(collector->path.parent_path(), error);
    if (!error) {
        std::ofstream header(collector->path, std::ios::trunc);
        header << frame_trace_report::header_line(foundation::PRODUCT_VERSION);
        header.close();
        if (!header)
            error = std::error_code(errno ? errno : EIO, std::generic_category());
    }
    if (error) {
        notify(app, window, NoticeKind::Error, "Frame trace could not start: " + error.message());
        return;
    }
    auto& profiler = app.global<FrameProfiler>();
    profiler.set_enabled(true);
    collector->start = app.clock().now();
    collector->last_seen = profiler.count();
    app.set_global(FrameTrace { std::make_shared<Task>() });
    schedule_next_block(app, collector);
    notify(app, window, NoticeKind::Info, "Frame trace on: " + collector->path.string());
}

}
