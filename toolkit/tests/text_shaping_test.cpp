#include "toolkit/tests/text_fixture.h"

#include "toolkit/text/unicode.h"

#include <set>
#include <thread>

namespace toolkit {
namespace {

using testing::run_of;
using testing::shared_text_engine;

// Byte offsets where a caret may stand: the start of every glyph cluster.
std::vector<size_t> cluster_starts(LineLayout const& layout)
{
    std::set<size_t> starts;
    for (auto const& run : layout.runs)
        for (auto const& glyph : run.glyphs)
            starts.insert(glyph.index);
    return { starts.begin(), starts.end() };
}

TEST(TextShaping, IndexAndXRoundTripOnMixedScripts)
{
    auto& ts = shared_text_engine();
    struct Case {
        char const* name;
        char const* text;
        size_t min_clusters;
    };
    Case const cases[] = {
        { "latin", "Hello, world", 12 },
        { "cjk", "漢字とかな交じり文", 9 },
        { "arabic", "مرحبا بالعالم", 5 },
        { "emoji", "ok 😀 👍🏽 done", 10 },
        { "combining", "e\xcc\x81" "a\xcc\x88o\xcc\x83", 3 },
        { "mixed", "diff 中文 عربي 😀 e\xcc\x81nd", 12 },
        { "ligature candidates", "a -> b != c", 11 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const text = c.text;
        TextRun const runs[] = { run_of(text.size(), font("Lilex")) };
        auto const line = ts.shape_line(text, 16, runs);
        auto const starts = cluster_starts(*line.layout);
        EXPECT_GE(starts.size(), c.min_clusters);
        for (size_t index : starts) {
            SCOPED_TRACE(index);
            EXPECT_TRUE(unicode::is_char_boundary(text, index));
            float const x = line.x_for_index(index);
            EXPECT_EQ(line.index_for_x(x + 0.01f), index);
            // In right-to-left text a glyph's left edge is its character's end.
            auto const font = line.layout->font_for_index(index);
            bool rtl = false;
            for (auto const& run : line.layout->runs)
                for (auto const& glyph : run.glyphs)
                    if (glyph.index == index && run.font_id == font)
                        rtl = run.rtl;
            if (!rtl)
                EXPECT_EQ(line.closest_index_for_x(x + 0.01f), index);
            else
                EXPECT_GT(line.closest_index_for_x(x + 0.01f), index);
        }
        EXPECT_EQ(line.x_for_index(text.size()), line.width());
        EXPECT_EQ(line.index_for_x(line.width()), std::nullopt);
        EXPECT_EQ(line.closest_index_for_x(line.width() + 50), text.size());
    }
}

TEST(TextShaping, CombiningMarksStayWithTheirBase)
{
    auto& ts = shared_text_engine();
    std::string const text = "xe\xcc\x81y"; // x, e + combining acute, y
    TextRun const runs[] = { run_of(text.size(), font("IBM Plex Sans")) };
    auto const line = ts.shape_line(text, 16, runs);
    // The mark's byte is not a caret stop: it maps to the next character.
    EXPECT_EQ(line.x_for_index(2), line.x_for_index(4));
    float const e_x = line.x_for_index(1);
    float const y_x = line.x_for_index(4);
    EXPECT_EQ(line.index_for_x((e_x + y_x) / 2), 1u);
}

TEST(TextShaping, TabsAdvanceToTheNextStopOfFourSpaces)
{
    auto& ts = shared_text_engine();
    FontId const lilex = ts.resolve_font(font("Lilex"));
    float const cell = ts.em_advance(lilex, 14);
    struct Case {
        char const* text;
        size_t index;
        float cells;
    };
    Case const cases[] = {
        { "\tx", 1, 4 },
        { "ab\tx", 3, 4 },
        { "abcd\tx", 5, 8 },
        { "abc\t\tx", 5, 8 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        std::string const text = c.text;
        TextRun const runs[] = { run_of(text.size(), font("Lilex")) };
        auto const line = ts.shape_line(text, 14, runs);
        EXPECT_NEAR(line.x_for_index(c.index), c.cells * cell, 0.01);
        for (auto const& run : line.layout->runs)
            for (auto const& glyph : run.glyphs)
                EXPECT_NE(glyph.id, 0u);
    }
}

TEST(TextShaping, RunsChooseFontsAndDecorations)
{
    auto& ts = shared_text_engine();
    std::string const text = "plain bold";
    TextRun runs[] = { run_of(6, font("IBM Plex Sans")), run_of(4, font("IBM Plex Sans").bold()) };
    runs[1].underline = TextUnderline { 1, std::nullopt, true };
    auto const line = ts.shape_line(text, 16, runs);
    EXPECT_NE(line.layout->font_for_index(0), line.layout->font_for_index(6));
    ASSERT_EQ(line.decoration_runs.size(), 2u);
    EXPECT_TRUE(line.decoration_runs[1].underline->wavy);

    // Runs shorter than the text extend the last one; longer ones are cut.
    TextRun const short_runs[] = { run_of(3, font("Lilex")) };
    auto const extended = ts.shape_line(text, 16, short_runs);
    EXPECT_EQ(extended.decoration_runs.at(0).len, text.size());
    TextRun const long_runs[] = { run_of(100, font("Lilex")) };
    EXPECT_EQ(ts.shape_line(text, 16, long_runs).decoration_runs.at(0).len, text.size());
}

TEST(TextShaping, ForcedAdvancePlacesGlyphsOnACellGrid)
{
    auto& ts = shared_text_engine();
    std::string const text = "ab中c";
    TextRun const runs[] = { run_of(text.size(), font("IBM Plex Sans")) };
    auto const line = ts.shape_line(text, 16, runs, 10.0f);
    EXPECT_FLOAT_EQ(line.x_for_index(1), 10);
    EXPECT_FLOAT_EQ(line.x_for_index(2), 20);
    EXPECT_FLOAT_EQ(line.x_for_index(5), 40); // the wide character takes two cells
}

TEST(TextShaping, FeaturesTurnLigaturesOff)
{
    auto& ts = shared_text_engine();
    std::string const text = "a->b";
    Font with = font("Fira Code");
    Font without = with;
    without.features = FontFeatures::disable_ligatures();
    TextRun const runs_with[] = { run_of(text.size(), with) };
    TextRun const runs_without[] = { run_of(text.size(), without) };
    auto const ids = [&](ShapedLine const& line) {
        std::vector<uint32_t> out;
        for (auto const& run : line.layout->runs)
            for (auto const& glyph : run.glyphs)
                out.push_back(glyph.id);
        return out;
    };
    EXPECT_NE(ids(ts.shape_line(text, 16, runs_with)), ids(ts.shape_line(text, 16, runs_without)));
}

TEST(TextShaping, CacheKeepsLinesUsedInTheLastFrame)
{
    TextEngine ts;
    FontRun const runs[] = { { 5, ts.resolve_font(font("DejaVu Sans")) } };
    auto const first = ts.layout_line("hello", 16, runs);
    EXPECT_EQ(ts.layout_line("hello", 16, runs), first);
    EXPECT_NE(ts.layout_line("hello", 17, runs), first);
    ts.finish_frame();
    EXPECT_EQ(ts.layout_line("hello", 16, runs), first); // used: moves into this frame
    ts.finish_frame();
    ts.finish_frame(); // a whole frame without use
    EXPECT_NE(ts.layout_line("hello", 16, runs), first);
    EXPECT_EQ(ts.cached_layout_count(), 1u);
}

TEST(TextShaping, ShapingFromManyThreadsMatchesOneThread)
{
    auto& ts = shared_text_engine();
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("line " + std::to_string(i) + " 中文 😀 عربي\tend");
    auto const widths_of = [&] {
        std::vector<float> widths;
        for (auto const& line : lines) {
            TextRun const runs[] = { run_of(line.size(), font("Lilex")) };
            widths.push_back(ts.shape_line(line, 13, runs).width());
        }
        return widths;
    };
    auto const expected = widths_of();
    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            ts.finish_frame();
            results[size_t(t)] = widths_of();
        });
    for (auto& thread : threads)
        thread.join();
    for (auto const& result : results)
        EXPECT_EQ(result, expected);
}

}
}
