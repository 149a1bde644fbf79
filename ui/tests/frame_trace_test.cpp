// The frame trace: its report blocks and its switching on and off over a
// headless application with a fake clock.

#include "ui_fixture.h"

#include "foundation/util/file_io.h"
#include "test-support/temp_dir.h"
#include "ui/app/frame_trace.h"
#include "ui/app/window_registry.h"

using namespace ui_tests;
using namespace ui::app;
using namespace std::chrono_literals;

namespace {

toolkit::FrameRecord frame(toolkit::WindowId window, int start_ms, int end_ms, std::optional<int> wait_ms, uint64_t invalidations = 1)
{
    auto ms = [](int v) { return toolkit::Instant(std::chrono::milliseconds(v)); };
    return { window, ms(start_ms), ms(end_ms), wait_ms ? std::optional(ms(*wait_ms)) : std::nullopt, invalidations };
}

std::string read_report()
{
    auto bytes = foundation::file_io::read_whole_file(frame_trace_report::report_path());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(no report)");
}

}

TEST(FrameTraceReport, BlocksReportEachWindowThatDrew)
{
    std::vector<toolkit::FrameRecord> records;
    for (int i = 0; i < 90; ++i)
        records.push_back(frame(2, i * 10, i * 10 + (i == 0 ? 8 : 2), std::nullopt));
    records.push_back(frame(1, 0, 4, -2, 3));
    records.push_back(frame(1, 10, 12, 6, 1));
    records.push_back(frame(7, 10, 5, std::nullopt)); // a clock that went back counts as nothing
    auto const block = frame_trace_report::format_block(6s, frame_trace_report::aggregate(records),
        { { 1, "app+lib" }, { 2, "docs (pinned)" } });
    EXPECT_EQ(block,
        "t=6s\n"
        "  app+lib: 2 frames (1/s), draw avg 3.00ms max 4.00ms, waited avg 6.0ms, 4 invalidations\n"
        "  docs (pinned): 90 frames (30/s), draw avg 2.07ms max 8.00ms, waited avg -, 90 invalidations\n"
        "  other window: 1 frames (0/s), draw avg 0.00ms max 0.00ms, waited avg -, 1 invalidations\n");
    EXPECT_EQ(frame_trace_report::format_block(3s, {}, {}), "t=3s\n  (no frames)\n");
    EXPECT_EQ(frame_trace_report::header_line("1.1.1"), "# Quillmere 1.1.1 frame trace; one block per 3s, one line per window\n");
}

TEST(FrameTraceReport, WindowsAreLabelledByTheirRepositories)
{
    UiFixture ui;
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    auto first = ui.open(normal_launch_config(std::nullopt));
    auto second = ui.open(normal_launch_config(std::nullopt));
    auto third = ui.open(normal_launch_config(std::nullopt));
    auto entries = quillmere_window_entries(ui.app);
    auto rewrite = [&](toolkit::WindowHandle<ui::QuillmereView> window, std::vector<std::filesystem::path> paths) {
        for (auto const& e : entries)
            if (e.window.id == window.id)
                sync_quillmere_window_state(ui.app, window, e.view, false, std::move(paths));
    };
    rewrite(first, { "/work/app", "/work/lib/" });
    rewrite(second, { "/work/docs" });
    ui.app.update_window(second, [](ui::QuillmereView& v, toolkit::Window&, toolkit::Context<ui::QuillmereView>&) { v.set_pinned(true); });
    auto const labels = frame_trace_report::window_labels(ui.app);
    EXPECT_EQ(labels.at(first.id), "app+lib");
    EXPECT_EQ(labels.at(second.id), "docs (pinned)");
    EXPECT_EQ(labels.at(third.id), "no repository");
}

TEST(FrameTrace, RunsWhileOnAndWritesABlockEveryThreeSeconds)
{
    test_support::TempDir tmp;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    auto window = ui.open(normal_launch_config(std::nullopt));
    toggle_frame_trace(ui.app, window.id);
    EXPECT_EQ(ui.view(window).notices().back().second, "Frame trace on: " + (tmp.path() / "frame-trace.log").string());
    toolkit::TestWindow test_window(ui.app, window.id);
    ui.app.window(window.id)->refresh();
    test_window.draw();
    static_cast<toolkit::HeadlessPlatform&>(ui.app.platform()).fake_clock().advance(3s);
    ui.app.run_until_parked();
    auto report = read_report();
    EXPECT_TRUE(report.starts_with("# Quillmere 1.1.1 frame trace")) << report;
    EXPECT_NE(report.find("\nt=3s\n  no repository: "), std::string::npos) << report;

    // A deleted report is not made again; switching off and on starts a new one.
    std::filesystem::remove(frame_trace_report::report_path());
    static_cast<toolkit::HeadlessPlatform&>(ui.app.platform()).fake_clock().advance(3s);
    ui.app.run_until_parked();
    EXPECT_FALSE(std::filesystem::exists(frame_trace_report::report_path()));
    toggle_frame_trace(ui.app, window.id);
    EXPECT_EQ(ui.view(window).notices().back().second, "Frame trace off");
    EXPECT_FALSE(ui.app.global<toolkit::FrameProfiler>().enabled());
    toggle_frame_trace(ui.app, window.id);
    toggle_frame_trace(ui.app, window.id);
    static_cast<toolkit::HeadlessPlatform&>(ui.app.platform()).fake_clock().advance(6s);
    ui.app.run_until_parked();
    EXPECT_EQ(read_report(), frame_trace_report::header_line("1.1.1"));
    unsetenv("TMPDIR");
}
