#include "foundation/file_diff/line_text.h"
#include "foundation/mergetool_trace/mergetool_trace.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace foundation;
using namespace foundation::file_diff;

namespace {

std::filesystem::path write_file(test_support::TempDir const& dir, std::string_view content)
{
    auto path = dir / "lines.txt";
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
}

}

TEST(FileDiffLineText, InMemoryLines)
{
    FileDiffLineText line("a\u00e9b\tc");
    EXPECT_EQ(line.as_str(), "a\u00e9b\tc");
    EXPECT_TRUE(line.has_tabs_without_loading());
    EXPECT_FALSE(line.slice_bytes(3, 2));
    EXPECT_FALSE(line.slice_bytes(0, line.length() + 1));
    EXPECT_EQ(view_of(*line.slice_bytes(0, 1)), "a");
    // Offset 2 lies inside the two-byte character: the start moves on, the end moves back.
    auto resolved = line.slice_text_resolved(2, 2);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(view_of(resolved->text), "");
    EXPECT_EQ(resolved->start, 3u);
    auto narrowed = line.slice_text_resolved(0, 2);
    ASSERT_TRUE(narrowed);
    EXPECT_EQ(view_of(narrowed->text), "a");
    EXPECT_EQ(narrowed->end, 1u);

    FileDiffLineText other("a\u00e9b\tc");
    EXPECT_EQ(other.as_str(), line.as_str());
    EXPECT_NE(other.identity_hash_without_loading(), line.identity_hash_without_loading());
}

TEST(FileDiffLineText, FileLinesReadOnlyWhatIsAsked)
{
    test_support::TempDir dir;
    auto path = write_file(dir, "first\nsecond \xc3\xa9t\xc3\xa9\n");
    EXPECT_EQ(read_bytes(path, 3, 3), std::string());
    EXPECT_FALSE(read_bytes(path, 3, 2));
    EXPECT_FALSE(read_bytes(path, 0, 100));
    EXPECT_FALSE(read_bytes(dir / "missing", 0, 0));

    auto ascii = std::make_shared<FileSlice>(SharedPath(path), 0, 5, true, false);
    FileDiffLineText first = FileDiffLineText::file(ascii);
    auto window = first.slice_text_resolved(1, 3);
    ASSERT_TRUE(window);
    EXPECT_EQ(view_of(window->text), "ir");
    EXPECT_EQ(window->start, 1u);

    auto wide = std::make_shared<FileSlice>(SharedPath(path), 6, 18, false, true);
    FileDiffLineText second = FileDiffLineText::file(wide);
    EXPECT_TRUE(second.has_tabs_without_loading());
    auto middle = second.slice_text_resolved(8, 12);
    ASSERT_TRUE(middle);
    EXPECT_EQ(view_of(middle->text), "t\xc3\xa9");
    EXPECT_EQ(middle->start, 9u);
    EXPECT_EQ(second.as_str(), "second \xc3\xa9t\xc3\xa9");

    std::filesystem::remove(path);
    auto gone = FileDiffLineText::file(std::make_shared<FileSlice>(SharedPath(path), 0, 5, true, false));
    EXPECT_EQ(gone.as_str(), "");
    EXPECT_EQ(gone.as_str(), "");
    EXPECT_FALSE(gone.slice_bytes(0, 2));
    EXPECT_EQ(second.as_str(), "second \xc3\xa9t\xc3\xa9");
}

TEST(MergetoolTrace, LinesAndCapture)
{
    using namespace foundation::mergetool_trace;
    MergetoolTraceEvent event;
    event.stage = MergetoolTraceStage::ParseConflictMarkers;
    event.elapsed = std::chrono::microseconds(1500);
    event.mode = MergetoolTraceRenderingMode::StreamedLargeFile;
    event.ours.bytes = 1024;
    EXPECT_EQ(format_event(event),
        "[mergetool-trace] stage=ParseConflictMarkers path=- elapsed_ms=1.500 rss_kib=None mode=Some(StreamedLargeFile) "
        "whole_block_diff=None full_output=None full_syntax=None base=MergetoolTraceSideStats { bytes: None, lines: None } "
        "ours=MergetoolTraceSideStats { bytes: Some(1024), lines: None } theirs=MergetoolTraceSideStats { bytes: None, lines: None } "
        "current=MergetoolTraceSideStats { bytes: None, lines: None } diff_rows=None inline_rows=None conflicts=None resolved_lines=None");
    event.elapsed = std::chrono::seconds(2);
    EXPECT_NE(format_event(event).find("elapsed_ms=2000.000"), std::string::npos);

    auto sink = std::make_shared<capture::Sink>();
    {
        auto guard = capture::attach_capture(sink);
        EXPECT_TRUE(is_enabled());
        record(event);
        auto carried = capture::current_sink();
        std::thread worker([carried, event] {
            auto job_guard = capture::attach_capture(carried);
            record(event);
        });
        worker.join();
    }
    EXPECT_EQ(sink->events.size(), 2u);
    record(event);
    EXPECT_EQ(sink->events.size(), 2u);
}
