#include "toolkit/tests/text_fixture.h"

namespace toolkit {
namespace {

using testing::run_of;
using testing::shared_text_engine;

std::vector<std::string> rows_of(WrappedLine const& line)
{
    std::vector<std::string> rows;
    auto const starts = line.layout->row_start_indices();
    for (size_t i = 0; i < starts.size(); ++i) {
        size_t const end = i + 1 < starts.size() ? starts[i + 1] : line.text.size();
        rows.push_back(line.text.substr(starts[i], end - starts[i]));
    }
    return rows;
}

struct WrapCase {
    char const* text;
    float cells; // wrap width in cells of Lilex
    std::vector<std::string> rows;
};

WrapCase const wrap_cases[] = {
    { "aaa bbb ccc", 20, { "aaa bbb ccc" } },
    { "aaa bbb ccc", 6, { "aaa ", "bbb ", "ccc" } },
    { "aaa bbb ccc", 7.5, { "aaa bbb ", "ccc" } }, // the space after "bbb" hangs
    { "abcdefghij", 4.5, { "abcd", "efgh", "ij" } },
    { "ab    cd", 3, { "ab    ", "cd" } },
    { "中文字符", 4.5, { "中文", "字符" } },
    { "x 中文", 3.5, { "x ", "中", "文" } },
};

TEST(TextWrapping, ShapedLinesWrapAtWordsCjkAndOverlongWords)
{
    auto& ts = shared_text_engine();
    float const cell = ts.em_advance(ts.resolve_font(font("Lilex")), 10);
    for (auto const& c : wrap_cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.cells));
        std::string const text = c.text;
        TextRun const runs[] = { run_of(text.size(), font("Lilex")) };
        // CJK falls back to a proportional face; measure in its own advances.
        bool const cjk = text.find("\xe4") != std::string::npos || text.find("\xe5") != std::string::npos || text.find("\xe6") != std::string::npos;
        float const unit = cjk ? ts.advance(ts.font_for_char(ts.resolve_font(font("Lilex")), U'中'), 10, U'中').value() / 2 : cell;
        auto const lines = ts.shape_text(text, 10, runs, c.cells * unit);
        ASSERT_EQ(lines.size(), 1u);
        if (!cjk)
            EXPECT_EQ(rows_of(lines[0]), c.rows);
        else
            EXPECT_EQ(rows_of(lines[0]).size(), c.rows.size());
    }
}

TEST(TextWrapping, FragmentWrapperMatchesShapedWrapping)
{
    auto& ts = shared_text_engine();
    auto wrapper = ts.line_wrapper(font("Lilex"), 10);
    float const cell = wrapper->width_for_char('m');
    for (auto const& c : wrap_cases) {
        std::string const text = c.text;
        if (text.find("\xe4") != std::string::npos || text.find("\xe5") != std::string::npos || text.find("\xe6") != std::string::npos)
            continue;
        SCOPED_TRACE(text + " @" + std::to_string(c.cells));
        LineFragment const fragments[] = { LineFragment::of_text(text) };
        auto const boundaries = wrapper->wrap_line(fragments, c.cells * cell);
        ASSERT_EQ(boundaries.size() + 1, c.rows.size());
        size_t expected = 0;
        for (size_t i = 0; i < boundaries.size(); ++i) {
            expected += c.rows[i].size();
            EXPECT_EQ(boundaries[i].ix, expected);
        }
    }
}

TEST(TextWrapping, ElementFragmentsBreakLikeWords)
{
    auto& ts = shared_text_engine();
    auto wrapper = ts.line_wrapper(font("Lilex"), 10);
    float const cell = wrapper->width_for_char('m');
    LineFragment const fragments[] = { LineFragment::of_text("ab "), LineFragment::element(3 * cell, 1), LineFragment::of_text(" cd") };
    auto const boundaries = wrapper->wrap_line(fragments, 5 * cell);
    // "ab " | element, hanging space | "cd"
    EXPECT_EQ(boundaries, (std::vector<LineBoundary> { { 3 }, { 5 } }));
}

TEST(TextWrapping, TruncationTable)
{
    auto& ts = shared_text_engine();
    auto wrapper = ts.line_wrapper(font("Lilex"), 10);
    float const cell = wrapper->width_for_char('m');
    struct Case {
        char const* text;
        float cells;
        char const* expected;
    };
    Case const cases[] = {
        { "short", 10, "short" },
        { "exactly10c", 10, "exactly10c" },
        { "eleven char", 10, "eleven ch…" },
        { "src/toolkit/text/line_wrapper.cpp", 12, "src/toolkit…" },
        { "anything", 0.5, "…" },
        { "anything", 0, "…" },
        { "", 0, "" },
        { "中文字符串", 1, "…" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.cells));
        EXPECT_EQ(wrapper->truncate_line(c.text, c.cells * cell, "…"), c.expected);
    }
}

TEST(TextWrapping, TruncationCutsRunsAndGivesTheSuffixToTheLastRun)
{
    auto& ts = shared_text_engine();
    auto wrapper = ts.line_wrapper(font("Lilex"), 10);
    float const cell = wrapper->width_for_char('m');
    std::vector<TextRun> runs = { run_of(4, font("Lilex")), run_of(4, font("Lilex").bold()), run_of(4, font("Lilex")) };
    std::string const out = wrapper->truncate_line("aaaabbbbcccc", 7 * cell, "…", &runs);
    EXPECT_EQ(out, "aaaabb…");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].len, 4u);
    EXPECT_EQ(runs[1].len, 2u + 3u);
    EXPECT_EQ(runs[1].font.weight, FontWeight::bold());
}

TEST(TextWrapping, PositionsAndIndicesRoundTripAcrossRows)
{
    auto& ts = shared_text_engine();
    float const cell = ts.em_advance(ts.resolve_font(font("Lilex")), 10);
    std::string const text = "one two three four";
    TextRun const runs[] = { run_of(text.size(), font("Lilex")) };
    auto const lines = ts.shape_text(text, 10, runs, 9 * cell);
    auto const& line = lines.at(0);
    ASSERT_EQ(line.row_count(), 3u); // "one two ", "three ", "four"
    float const h = 20;
    struct Case {
        size_t index;
        float x_cells;
        int row;
    };
    Case const cases[] = { { 0, 0, 0 }, { 4, 4, 0 }, { 8, 0, 1 }, { 10, 2, 1 }, { 14, 0, 2 }, { 17, 3, 2 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.index);
        auto const p = line.position_for_index(c.index, h);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x, c.x_cells * cell, 0.01);
        EXPECT_FLOAT_EQ(p->y, float(c.row) * h);
        EXPECT_EQ(line.index_for_position({ p->x + 0.1f, p->y + 1 }, h), c.index);
    }
    EXPECT_EQ(line.index_for_position({ 100 * cell, 1 }, h), std::unexpected(size_t(8)));
    EXPECT_EQ(line.index_for_position({ 1, 10 * h }, h), std::unexpected(text.size()));
    EXPECT_FLOAT_EQ(line.size(h).y, 3 * h);
}

TEST(TextWrapping, TextSplitsAtNewlinesAndHonoursTheLineClamp)
{
    auto& ts = shared_text_engine();
    float const cell = ts.em_advance(ts.resolve_font(font("Lilex")), 10);
    std::string const text = "first line\nsecond one here\nthird";
    TextRun runs[] = { run_of(11, font("Lilex")), run_of(text.size() - 11, font("Lilex").bold()) };
    auto const all = ts.shape_text(text, 10, runs, 11 * cell);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].text, "second one here");
    EXPECT_EQ(all[1].row_count(), 2u);
    EXPECT_EQ(all[2].layout->unwrapped.font_for_index(0), all[1].layout->unwrapped.font_for_index(0));
    auto const clamped = ts.shape_text(text, 10, runs, 11 * cell, 2);
    ASSERT_EQ(clamped.size(), 2u);
    EXPECT_EQ(clamped[1].row_count(), 1u);
    EXPECT_EQ(clamped[1].text, "second one"); // the rows past the clamp are gone
    EXPECT_EQ(ts.shape_text(text, 10, runs, 11 * cell, 1).at(0).text, "first line");
}

}
}
