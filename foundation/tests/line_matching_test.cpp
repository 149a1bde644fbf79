#include "foundation/file_diff/lines.h"
#include "foundation/file_diff/matching.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace foundation::file_diff;

namespace {

std::vector<std::string_view> lines_of(std::vector<std::string> const& storage)
{
    return { storage.begin(), storage.end() };
}

// Every edit script must replay both sides exactly and pair only equal lines.
void expect_valid_script(std::vector<LineEdit> const& edits, Lines old_lines, Lines new_lines)
{
    std::vector<std::string_view> olds, news;
    for (auto const& edit : edits) {
        switch (edit.kind) {
        case LineEditKind::Equal:
            ASSERT_TRUE(edit.old && edit.new_);
            EXPECT_EQ(*edit.old, *edit.new_);
            olds.push_back(*edit.old);
            news.push_back(*edit.new_);
            break;
        case LineEditKind::Delete:
            ASSERT_TRUE(edit.old && !edit.new_);
            olds.push_back(*edit.old);
            break;
        case LineEditKind::Insert:
            ASSERT_TRUE(!edit.old && edit.new_);
            news.push_back(*edit.new_);
            break;
        }
    }
    EXPECT_EQ(olds, std::vector<std::string_view>(old_lines.begin(), old_lines.end()));
    EXPECT_EQ(news, std::vector<std::string_view>(new_lines.begin(), new_lines.end()));
}

size_t edit_count(std::vector<LineEdit> const& edits)
{
    size_t n = 0;
    for (auto const& e : edits)
        n += e.kind != LineEditKind::Equal;
    return n;
}

}

TEST(LineMatching, SplitLinesFollowsTheTerminatorRule)
{
    EXPECT_EQ(split_lines(""), std::vector<std::string_view> {});
    EXPECT_EQ(split_lines("a\r\nb\n"), (std::vector<std::string_view> { "a", "b" }));
    EXPECT_EQ(split_lines("a\n\nb"), (std::vector<std::string_view> { "a", "", "b" }));
    EXPECT_EQ(split_lines("a\rb\n"), (std::vector<std::string_view> { "a\rb" }));
    EXPECT_EQ(count_lines("a\n\nb"), 3u);
    EXPECT_EQ(count_lines("a\n"), 1u);
}

TEST(LineMatching, MyersSmallCases)
{
    struct Case {
        std::vector<std::string> old_lines, new_lines;
        size_t edits;
    };
    Case const cases[] = {
        { { "a", "b", "c" }, { "a", "b", "c" }, 0 },
        { {}, { "x", "y" }, 2 },
        { { "x", "y" }, {}, 2 },
        { { "a" }, { "b" }, 2 },
        { { "a", "b", "c", "a", "b", "b", "a" }, { "c", "b", "a", "b", "a", "c" }, 5 },
        { { "a", "x", "c" }, { "a", "c", "y" }, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.old_lines.size());
        auto o = lines_of(c.old_lines);
        auto n = lines_of(c.new_lines);
        auto edits = myers_edits(o, n);
        expect_valid_script(edits, o, n);
        EXPECT_EQ(edit_count(edits), c.edits);
    }
    std::vector<std::string> a { "a" }, b { "b" };
    auto edits = myers_edits(lines_of(a), lines_of(b));
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0], LineEdit::remove("a"));
    EXPECT_EQ(edits[1], LineEdit::insert("b"));
}

TEST(LineMatching, MyersIsMinimalOnRandomInputs)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> o, n;
        size_t len_o = rng() % 12, len_n = rng() % 12;
        for (size_t i = 0; i < len_o; ++i)
            o.push_back(std::string(1, static_cast<char>('a' + rng() % 3)));
        for (size_t i = 0; i < len_n; ++i)
            n.push_back(std::string(1, static_cast<char>('a' + rng() % 3)));
        auto ov = lines_of(o), nv = lines_of(n);
        auto edits = myers_edits(ov, nv);
        expect_valid_script(edits, ov, nv);
        // The shortest script length is N + M - 2 LCS.
        std::vector<std::vector<size_t>> lcs(len_o + 1, std::vector<size_t>(len_n + 1, 0));
        for (size_t i = 1; i <= len_o; ++i)
            for (size_t j = 1; j <= len_n; ++j)
                lcs[i][j] = o[i - 1] == n[j - 1] ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
        EXPECT_EQ(edit_count(edits), len_o + len_n - 2 * lcs[len_o][len_n]);

        std::vector<LineEdit> hist;
        histogram(ov, nv, 0, hist);
        expect_valid_script(hist, ov, nv);
    }
}

TEST(LineMatching, HistogramKeepsTheFirstOfEquallyRareRegions)
{
    // "y" and "unique" both occur once in old; "y" is met first on the new
    // side, so it is the anchor and "unique" is not matched.
    std::vector<std::string> o { "x", "unique", "y", "x" };
    std::vector<std::string> n { "y", "unique", "x" };
    std::vector<LineEdit> edits;
    histogram(lines_of(o), lines_of(n), 0, edits);
    expect_valid_script(edits, lines_of(o), lines_of(n));
    EXPECT_NE(std::find(edits.begin(), edits.end(), LineEdit::equal("y", "y")), edits.end());
    EXPECT_EQ(std::find(edits.begin(), edits.end(), LineEdit::equal("unique", "unique")), edits.end());
}

TEST(LineMatching, HistogramAppendsAndDelegatesDeepCalls)
{
    std::vector<std::string> o { "a", "b" }, n { "b", "a" };
    std::vector<LineEdit> out { LineEdit::insert("kept") };
    histogram(lines_of(o), lines_of(n), 32, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], LineEdit::insert("kept"));
    std::vector<LineEdit> tail(out.begin() + 1, out.end());
    EXPECT_EQ(tail, myers_edits(lines_of(o), lines_of(n)));
}

TEST(LineMatching, HistogramPairsLargeEqualInputsByPosition)
{
    // A line repeated 65 times in old is never an anchor; equal lengths of
    // 1024 lines each are then paired position by position.
    std::vector<std::string> o, n;
    for (int i = 0; i < 1024; ++i) {
        o.push_back(i % 2 ? "common" : "o" + std::to_string(i));
        n.push_back(i % 2 ? "n" + std::to_string(i) : "common");
    }
    std::vector<LineEdit> edits;
    histogram(lines_of(o), lines_of(n), 0, edits);
    expect_valid_script(edits, lines_of(o), lines_of(n));
    EXPECT_EQ(edits.size(), 2048u);
    EXPECT_EQ(edits[0], LineEdit::remove("o0"));
    EXPECT_EQ(edits[1], LineEdit::insert("common"));
}

TEST(LineMatching, ParseDiffAlgorithm)
{
    struct Case {
        char const* name;
        std::optional<DiffAlgorithm> strict, lenient;
    };
    Case const cases[] = {
        { "myers", DiffAlgorithm::Myers, DiffAlgorithm::Myers },
        { "histogram", DiffAlgorithm::Histogram, DiffAlgorithm::Histogram },
        { "default", std::nullopt, DiffAlgorithm::Myers },
        { "minimal", std::nullopt, DiffAlgorithm::Myers },
        { "patience", std::nullopt, DiffAlgorithm::Histogram },
        { "Histogram", std::nullopt, std::nullopt },
        { " myers", std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_diff_algorithm(false, c.name), c.strict);
        EXPECT_EQ(parse_diff_algorithm(true, c.name), c.lenient);
    }
}
