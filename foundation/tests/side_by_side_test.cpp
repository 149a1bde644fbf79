#include "foundation/file_diff/build.h"
#include "foundation/file_diff/line_distance.h"

#include <gtest/gtest.h>

#include <random>

using namespace foundation::file_diff;

namespace {

std::string numbered(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

std::string replace_line(std::string text, int line, std::string_view with)
{
    std::string from = "line " + std::to_string(line) + "\n";
    text.replace(text.find(from), from.size(), with);
    return text;
}

}

TEST(SideBySidePlan, SmallCases)
{
    struct Case {
        char const* name;
        std::string old_text, new_text;
        std::vector<FileDiffPlanRun> runs;
        std::optional<bool> trailing;
        size_t split_rows, inline_rows;
    };
    Case const cases[] = {
        { "empty", "", "", {}, std::nullopt, 0, 0 },
        { "lost final newline", "a\n", "a", { run::Modify { 0, 0, 1 } }, true, 1, 2 },
        { "gained final newline", "a", "a\n", { run::Modify { 0, 0, 1 } }, false, 1, 2 },
        { "changed first line", "x\na", "y\na", { run::Modify { 0, 0, 1 }, run::Equal { 1, 1, 1 } }, std::nullopt, 2, 3 },
        { "crlf equals lf", "a\r\nb\r\n", "a\nb\n", { run::Equal { 0, 0, 2 } }, std::nullopt, 2, 2 },
        { "nothing shared", "abcd\n", "wxyz\n", { run::Delete { 0, 1 }, run::Insert { 0, 1 } }, std::nullopt, 2, 2 },
        { "short lines pair", "ab\n", "cd\n", { run::Modify { 0, 0, 1 } }, std::nullopt, 1, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = side_by_side_plan(c.old_text, c.new_text);
        EXPECT_EQ(plan.runs, c.runs);
        EXPECT_EQ(plan.trailing_newline_change, c.trailing);
        EXPECT_EQ(plan.split_rows, c.split_rows);
        EXPECT_EQ(plan.inline_rows, c.inline_rows);
    }
}

TEST(SideBySidePlan, LineForLineLayoutOfLargeEqualLengthFiles)
{
    std::string old_text = numbered(600);
    auto plan = side_by_side_plan(old_text, replace_line(replace_line(old_text, 10, "ten\n"), 300, "three hundred\n"));
    EXPECT_EQ(plan.runs,
        (std::vector<FileDiffPlanRun> { run::Equal { 0, 0, 10 }, run::Modify { 10, 10, 1 }, run::Equal { 11, 11, 289 },
            run::Modify { 300, 300, 1 }, run::Equal { 301, 301, 299 } }));
    // Two neighbouring changed lines drop the shortcut; the matcher pairs them as one block.
    auto matched = side_by_side_plan(old_text, replace_line(replace_line(old_text, 10, "line ten\n"), 11, "line eleven\n"));
    EXPECT_EQ(matched.split_rows, 600u);
    EXPECT_EQ(matched.runs[1], FileDiffPlanRun(run::Modify { 10, 10, 2 }));
}

TEST(SideBySidePlan, LargeBlocksPairByPosition)
{
    std::vector<std::string> old_storage, new_storage;
    for (int i = 0; i < 300; ++i)
        old_storage.push_back("o" + std::to_string(i));
    for (int i = 0; i < 200; ++i)
        new_storage.push_back("n" + std::to_string(i));
    std::vector<std::string_view> old_lines(old_storage.begin(), old_storage.end());
    std::vector<std::string_view> new_lines(new_storage.begin(), new_storage.end());
    PlanBuilder builder;
    push_replacement(builder, old_lines, new_lines, { 0, 300 }, { 0, 200 });
    EXPECT_EQ(builder.runs(), (std::vector<FileDiffPlanRun> { run::Modify { 0, 0, 200 }, run::Delete { 200, 100 } }));
}

TEST(SideBySidePlan, RowMaps)
{
    auto [old_rows, new_rows] = plan_line_to_row_maps({ run::Equal { 0, 0, 2 }, run::Delete { 2, 1 }, run::Insert { 2, 1 } }, 3, 3);
    EXPECT_EQ(old_rows, (std::vector<std::optional<size_t>> { 0, 1, 2 }));
    EXPECT_EQ(new_rows, (std::vector<std::optional<size_t>> { 0, 1, 3 }));
}

TEST(SideBySidePlan, PairCosts)
{
    auto cost = [](std::string_view a, std::string_view b) {
        auto lines = prepare_replacement_lines({ a, b });
        std::vector<size_t> scratch;
        return replacement_pair_cost(lines[0], lines[1], scratch);
    };
    EXPECT_EQ(cost("same", "same"), 0u);
    EXPECT_EQ(cost("abcd", "wxyz"), 240u);
    EXPECT_EQ(cost("ab", "cd"), 200u);
    EXPECT_EQ(cost("value = 1", "value = 2"), 80u + 120u / 9u);
    EXPECT_EQ(cost("\u00e9t\u00e9", "\u00e9t\u00e0"), 80u + 40u);
}

TEST(SideBySidePlan, BitParallelDistanceMatchesTheRow)
{
    std::mt19937 rng(99);
    std::vector<size_t> scratch;
    for (int round = 0; round < 500; ++round) {
        auto random_text = [&](size_t len) {
            std::string text;
            for (size_t i = 0; i < len; ++i)
                text.push_back(static_cast<char>('a' + rng() % 3));
            return text;
        };
        std::string a = random_text(rng() % 140), b = random_text(rng() % 140);
        size_t n = a.size(), m = b.size();
        std::vector<std::vector<size_t>> table(n + 1, std::vector<size_t>(m + 1));
        for (size_t i = 0; i <= n; ++i)
            table[i][0] = i;
        for (size_t j = 0; j <= m; ++j)
            table[0][j] = j;
        for (size_t i = 1; i <= n; ++i)
            for (size_t j = 1; j <= m; ++j)
                table[i][j] = std::min({ table[i - 1][j] + 1, table[i][j - 1] + 1, table[i - 1][j - 1] + (a[i - 1] != b[j - 1]) });
        SCOPED_TRACE(a + " / " + b);
        EXPECT_EQ(ascii_edit_distance(a, b, scratch), table[n][m]);
    }
}
