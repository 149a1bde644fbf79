#include "foundation/merge/plan/align/align.h"
#include "foundation/merge/plan/align/trim.h"

#include <gtest/gtest.h>

using namespace foundation::merge;
using namespace foundation::merge::align;
using foundation::file_diff::DiffAlgorithm;

namespace {

using Cells = std::tuple<std::optional<size_t>, std::optional<size_t>, std::optional<size_t>>;

std::vector<Cells> cells_of(std::vector<AlignedRow> const& rows)
{
    std::vector<Cells> out;
    for (auto const& row : rows)
        out.push_back({ row.a, row.b, row.c });
    return out;
}

AlignedRow row(std::optional<size_t> a, std::optional<size_t> b, std::optional<size_t> c)
{
    AlignedRow r;
    r.a = a;
    r.b = b;
    r.c = c;
    return r;
}

constexpr std::nullopt_t none = std::nullopt;

}

TEST(RowAlignment, TwoWayHunksAndRows)
{
    std::vector<std::string_view> local { "p", "q", "r" }, remote { "p", "x", "y", "r" };
    EXPECT_EQ(diff_hunks(local, remote, DiffAlgorithm::Myers), (std::vector<Hunk> { { 1, 0, 0 }, { 0, 1, 2 }, { 1, 0, 0 } }));
    auto rows = align::align(Lines { local, remote, {} }, false, DiffAlgorithm::Myers, false, {});
    EXPECT_EQ(cells_of(rows), (std::vector<Cells> { { 0, 0, none }, { 1, 1, none }, { none, 2, none }, { 2, 3, none } }));
}

TEST(RowAlignment, ThreeWayChangesShareARow)
{
    std::vector<std::string_view> base { "x" }, local { "y" }, remote { "z" };
    auto rows = align::align(Lines { base, local, remote }, true, DiffAlgorithm::Myers, true, {});
    EXPECT_EQ(cells_of(rows), (std::vector<Cells> { { 0, 0, 0 } }));

    std::vector<std::string_view> base2 { "p", "q" }, local2 { "p" }, remote2 { "p", "r" };
    auto rows2 = align::align(Lines { base2, local2, remote2 }, true, DiffAlgorithm::Myers, false, {});
    EXPECT_EQ(cells_of(rows2), (std::vector<Cells> { { 0, 0, 0 }, { 1, none, 1 } }));
}

TEST(RowAlignment, CompactionExamples)
{
    std::vector<std::string_view> a { "a0", "a1" }, b { "b0" }, c { "c0" };
    EXPECT_EQ(cells_of(compact({ row(none, none, 0), row(0, 0, none) }, Lines { std::span(a).first(1), b, c }, {})),
        (std::vector<Cells> { { 0, 0, 0 } }));
    EXPECT_EQ(cells_of(compact({ row(0, none, none), row(none, none, 0) }, Lines { std::span(a).first(1), {}, c }, {})),
        (std::vector<Cells> { { 0, none, 0 } }));
    std::vector<std::string_view> same { "s" }, base { "s", "a1" };
    EXPECT_EQ(cells_of(compact({ row(0, 0, 0), row(1, none, none) }, Lines { base, same, same }, {})),
        (std::vector<Cells> { { 0, 0, 0 }, { 1, none, none } }));
    EXPECT_TRUE(compact({ row(none, none, none) }, Lines {}, {}).empty());
}

TEST(RowAlignment, PinsCutTheDiffIntoWindows)
{
    std::vector<std::string_view> base { "x", "y" }, local { "y", "x" }, remote { "x", "y" };
    ManualAlignment pin { { 1, 2 }, { 0, 1 }, { 1, 2 } };
    std::vector<ManualAlignment> pins { pin };
    Lines const lines { base, local, remote };
    EXPECT_EQ(windows_of(MergeSource::A, MergeSource::B, lines, true, pins),
        (std::vector<Window> { { { 0, 1 }, { 0, 0 } }, { { 1, 2 }, { 0, 1 } }, { { 2, 2 }, { 1, 2 } } }));
    auto rows = align::align(lines, true, DiffAlgorithm::Myers, true, pins);
    bool together = false;
    for (auto const& r : rows)
        together |= r.a == 1u && r.b == 0u;
    EXPECT_TRUE(together);

    ManualAlignment past_end { { 0, 1 }, { 0, 5 }, { 0, 1 } };
    EXPECT_TRUE(windows_of(MergeSource::A, MergeSource::B, lines, true, std::vector { past_end }).empty());
}

TEST(RowAlignment, WhitespaceOnlyDifferencesAreMatched)
{
    std::vector<std::string_view> local { "x = 1" }, remote { "x=1" };
    auto rows = align::align(Lines { local, remote, {} }, false, DiffAlgorithm::Histogram, false, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].equal_ab);
    EXPECT_TRUE(rows[0].whitespace_equal_ab);
    EXPECT_EQ(compare(std::string_view("a b"), std::string_view("ab")), std::pair(false, true));
    EXPECT_EQ(compare(std::nullopt, std::string_view("")), std::pair(false, false));
    AlignedRow blank = row(0, none, none);
    std::vector<std::string_view> spaces { "   " };
    Lines { spaces, {}, {} }.refresh(blank);
    EXPECT_TRUE(blank.whitespace_a && blank.whitespace_b);
}
