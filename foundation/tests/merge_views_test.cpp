#include "foundation/merge/aligned.h"
#include "foundation/merge/infer.h"
#include "foundation/merge/plan/budget.h"
#include "foundation/merge/plan/plan.h"
#include "foundation/merge/render.h"

#include <gtest/gtest.h>

using namespace foundation::merge;
using foundation::file_diff::DiffAlgorithm;

namespace {

std::string lines(int count, char const* prefix)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

}

TEST(PlanBudget, SizesAndSharedLines)
{
    InteractivePlanBudget const budget;
    EXPECT_TRUE(interactive_merge_plan_is_practical(lines(1000, "b"), lines(500, "o"), lines(500, "t"), budget));
    EXPECT_FALSE(interactive_merge_plan_is_practical(lines(1000, "b"), lines(501, "o"), lines(500, "t"), budget));
    EXPECT_TRUE(interactive_merge_plan_is_practical(lines(1000, "x"), lines(1000, "x"), lines(1000, "x"), budget));
    EXPECT_FALSE(interactive_merge_plan_is_practical(lines(40000, "x"), lines(40000, "x"), lines(20001, "x"), budget));
    EXPECT_TRUE(interactive_merge_plan_is_practical(lines(3000, "x"), "", "", budget));
    EXPECT_TRUE(interactive_merge_plan_is_practical(std::nullopt, lines(2000, "x"), lines(500, "x") + lines(1500, "y"), budget));
    EXPECT_FALSE(interactive_merge_plan_is_practical(std::nullopt, lines(2000, "x"), lines(300, "x") + lines(1700, "y"), budget));
}

TEST(InferSelections, ExplainsRenderingsAndRefusesOthers)
{
    auto plan = build_merge_plan_with_alignments("a\nb\nc\nd\ne\n", "a\nB\nc\nd\nE1\n", "a\nb\nc\nd\nE2\n",
        DiffAlgorithm::Myers, true, {});
    auto fresh = infer_block_selections(plan, render_merge_plan(plan, {}).text);
    ASSERT_TRUE(fresh);
    std::vector<std::pair<size_t, OrderedSelection>> expected;
    for (size_t i = 0; i < plan.blocks.size(); ++i)
        if (plan.blocks[i].is_delta)
            expected.push_back({ i, plan.blocks[i].automatic_selection });
    EXPECT_EQ(*fresh, expected);

    auto theirs_taken = infer_block_selections(plan, "a\nB\nc\nd\nE2\n");
    ASSERT_TRUE(theirs_taken);
    EXPECT_EQ(theirs_taken->back().second, OrderedSelection::from_sources({ MergeSource::C }));
    EXPECT_FALSE(infer_block_selections(plan, "a\nB\nextra\nc\nd\nE2\n"));
    EXPECT_FALSE(marker_line_len("<<<<<<<<\n", "<<<<<<<", "\n"));
    EXPECT_FALSE(marker_line_len("<<<<<<<x\n", "<<<<<<<", "\n"));
    EXPECT_EQ(marker_line_len("<<<<<<< label\nrest", "<<<<<<<", "\n"), 14u);
}

TEST(AlignedViews, TwoAndThreeWaySpans)
{
    EXPECT_TRUE(align_merge_plan(build_merge_plan_with_alignments("", "", "", DiffAlgorithm::Myers, true, {})).empty());
    auto same = align_two_way("a\nb\n", "a\nb\n");
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0], (AlignedSpan { {}, { 0, 2 }, { 0, 2 }, AlignedSpanKind::Unchanged }));

    auto local_only = align_two_way("a\nx\nb\n", "a\nb\n");
    ASSERT_EQ(local_only.size(), 3u);
    EXPECT_EQ(local_only[1], (AlignedSpan { {}, { 1, 2 }, { 1, 1 }, AlignedSpanKind::LocalChanged }));

    auto deleted = align_three_way("a\nb\nc\n", "a\nc\n", "a\nb\nc\n");
    ASSERT_EQ(deleted.size(), 3u);
    EXPECT_EQ(deleted[1], (AlignedSpan { { 1, 2 }, { 1, 1 }, { 1, 2 }, AlignedSpanKind::LocalChanged }));
}
