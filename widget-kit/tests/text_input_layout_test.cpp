#include "text_input_fixture.h"

#include <thread>

using namespace widget_kit;
using widget_kit::testing::TextInputFixture;

TEST(Shaping, LongLinesAreCutWithAnEllipsis)
{
    EXPECT_EQ(shaping::build_shaping_text(std::string(4096, 'a')).size(), 4096u);
    auto cut = shaping::build_shaping_text(std::string(4097, 'a'));
    EXPECT_EQ(cut, std::string(4093, 'a') + "…");
    auto multibyte = shaping::build_shaping_text(std::string(4092, 'a') + "€" + std::string(10, 'b'));
    EXPECT_EQ(multibyte, std::string(4092, 'a') + "…");
}

TEST(Shaping, LineTextSource)
{
    std::string text = "one\r\ntwo\n\r\nlast\r";
    auto starts = shaping::compute_line_starts(text);
    EXPECT_EQ(starts, (std::vector<size_t> { 0, 5, 9, 11 }));
    LineTextSource source { text, &starts };
    EXPECT_EQ(source.line_text(0), "one");
    EXPECT_EQ(source.line_text(1), "two");
    EXPECT_EQ(source.line_text(2), "");
    EXPECT_EQ(source.line_text(3), "last\r");
    EXPECT_EQ(source.line_text(4), "");
}

TEST(Shaping, ContentWidthUnits)
{
    auto snapshot = TextModel::from_large_text("abc\n\tx\né").snapshot();
    EXPECT_EQ(TextInput::content_width_line_units(snapshot, 0), 4u);
    EXPECT_EQ(TextInput::content_width_line_units(snapshot, 1), 6u); // tab to 4, x, line break
    EXPECT_EQ(TextInput::content_width_line_units(snapshot, 2), 2u);
    EXPECT_EQ(TextInput::content_width_line_units(TextModel::from_large_text("ab").snapshot(), 0), 2u);
}

TEST_F(TextInputFixture, ContentWidthCacheFollowsEdits)
{
    input = make({ .multiline = true });
    set_text("short\na much longer line\nmid");
    with([](TextInput& t, TextInputContext&) { t.rebuild_content_width_cache(); });
    EXPECT_EQ(state().content_width_cache->unit_counts.rbegin()->first, 19u);
    select(6, 24);
    type("x");
    auto const& cache = *state().content_width_cache;
    EXPECT_EQ(cache.line_units, (std::vector<size_t> { 6, 2, 3 }));
    EXPECT_EQ(cache.unit_counts.rbegin()->first, 6u);
}

TEST(Wrap, LineEstimates)
{
    struct Case {
        char const* name;
        std::string line;
        size_t columns;
        size_t rows;
    } cases[] = {
        { "empty", "", 4, 1 },
        { "exactly a row", "abcd", 4, 1 },
        { "two rows of ASCII", "abcdefgh", 4, 3 },
        { "two rows of non-ASCII", "éééééééé", 4, 2 },
        { "zero columns as one", "abc", 0, 4 }, // the run rule counts a full last row as a new one
        { "tab on two columns", "\t", 2, 3 },
        { "tab on one column", "\t", 1, 5 },
        { "tab runs to the next stop", "ab\tcd", 8, 1 },
        { "lone CR counts", "ab\r", 2, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrap::estimate_wrap_rows_for_line(c.line, c.columns), c.rows);
    }
    std::string text = "abcdefgh\r\n\r\nab";
    std::vector<size_t> rows;
    wrap::estimate_wrap_rows_with_line_starts(text, shaping::compute_line_starts(text), 4, rows);
    EXPECT_EQ(rows, (std::vector<size_t> { 3, 1, 1 }));
    EXPECT_EQ(wrap::wrapped_line_index_for_y({ 0, 20, 40 }, 3, -5), 0u);
    EXPECT_EQ(wrap::wrapped_line_index_for_y({ 0, 20, 40 }, 3, 20), 1u);
    EXPECT_EQ(wrap::wrapped_line_index_for_y({ 0, 20, 40 }, 3, 39.9f), 1u);
    EXPECT_EQ(wrap::wrapped_line_index_for_y({ 0, 20, 40 }, 3, 1000), 2u);
    EXPECT_EQ(wrap::wrap_width_key_and_columns(100.4f, 10).second, 16u);
}

namespace {

std::string lines_of(size_t count, std::string const& line)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += line + "\n";
    text.pop_back();
    return text;
}

}

TEST_F(TextInputFixture, SmallTextsWrapSynchronouslyLongOnesInTheBackground)
{
    input = make({ .multiline = true, .soft_wrap = true });
    auto recompute = [&](std::string const& text, float width) {
        auto starts = std::make_shared<std::vector<size_t> const>(shaping::compute_line_starts(text));
        with([&](TextInput& t, TextInputContext& cx) { t.maybe_recompute_wrap_rows(text, starts, width, 10, cx); });
    };
    std::string small = lines_of(256, std::string(20, 'a'));
    recompute(small, 60); // 10 columns: 20 letters make 3 rows by the estimate
    EXPECT_FALSE(state().wrap.pending_job.has_value());
    EXPECT_EQ(state().wrap.rows_per_line.size(), 256u);
    EXPECT_EQ(state().wrap.rows_per_line[0], 3u);

    std::string large = lines_of(257, std::string(20, 'a'));
    recompute(large, 60);
    ASSERT_TRUE(state().wrap.pending_job.has_value());
    auto job = *state().wrap.pending_job;
    // An exact measurement made while the job runs survives its result.
    with([&](TextInput& t, TextInputContext&) {
        t.push_interpolated_wrap_patch(job.width_key, 5, 3, 2);
        t.wrap.rows_per_line[5] = 2;
    });
    app.run_until_parked();
    EXPECT_FALSE(state().wrap.pending_job.has_value());
    EXPECT_EQ(state().wrap.rows_per_line.size(), 257u);
    EXPECT_EQ(state().wrap.rows_per_line[5], 2u);
    EXPECT_EQ(state().wrap.rows_per_line[6], 3u);
    EXPECT_EQ(state().wrap.estimated_total_rows, 256u * 3 + 2);

    // A width change while a job runs makes its result stale.
    recompute(large, 120);
    auto stale = *state().wrap.pending_job;
    recompute(large, 121);
    with([&](TextInput& t, TextInputContext& cx) { t.apply_wrap_job_result(stale, std::vector<size_t>(257, 9), cx); });
    EXPECT_NE(state().wrap.rows_per_line[0], 9u);
    app.run_until_parked();
}

TEST_F(TextInputFixture, EditsMarkWrapLinesDirty)
{
    input = make({ .multiline = true, .soft_wrap = true });
    set_text("one\ntwo\nthree");
    with([](TextInput& t, TextInputContext&) {
        t.wrap.rows_per_line = { 1, 1, 1 };
        t.wrap.full_rewrap_needed = false;
    });
    select(5, 5);
    type("x");
    EXPECT_EQ(state().wrap.dirty_lines, (std::vector<ByteRange> { { 1, 2 } }));
    EXPECT_FALSE(state().wrap.full_rewrap_needed);
    type("\n");
    EXPECT_EQ(state().wrap.rows_per_line.size(), 4u);
    EXPECT_TRUE(state().wrap.full_rewrap_needed);
}
