#include "foundation/conflict_session/marker_parse.h"
#include "foundation/merge/merge.h"
#include "foundation/merge/render.h"

#include <gtest/gtest.h>

using namespace foundation::merge;
using foundation::file_diff::DiffAlgorithm;

namespace {

MergePlan plan_of(std::optional<std::string_view> base, std::string_view local, std::string_view remote)
{
    return build_merge_plan_with_alignments(base, local, remote, DiffAlgorithm::Myers, true, {});
}

std::string render(MergePlan const& plan, MergeOptions const& options = {})
{
    return render_merge_plan(plan, options).text;
}

}

TEST(MergePlan, EmptyTextsGiveAnEmptyPlan)
{
    auto plan = plan_of("", "", "");
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_TRUE(plan.blocks.empty());
    EXPECT_TRUE(plan.unresolved_blocks.empty());
    EXPECT_EQ(plan.line_ending, "\n");
    EXPECT_EQ(render(plan), "");
}

TEST(MergePlan, IdenticalTextsAreOneUnchangedBlock)
{
    auto plan = plan_of("a\nb\n", "a\nb\n", "a\nb\n");
    ASSERT_EQ(plan.blocks.size(), 1u);
    EXPECT_EQ(plan.blocks[0].classification, MergeBlockClassification::NoChange);
    EXPECT_FALSE(plan.blocks[0].is_delta);
    EXPECT_EQ(render(plan), "a\nb\n");
}

TEST(MergePlan, OneSidedChangeIsTakenWithoutConflict)
{
    auto plan = plan_of("a\nb\nc\n", "a\nb\nc\n", "a\nB\nc\n");
    ASSERT_EQ(plan.blocks.size(), 3u);
    EXPECT_EQ(plan.blocks[1].classification, MergeBlockClassification::CChanged);
    EXPECT_EQ(plan.blocks[1].selection, OrderedSelection::from_sources({ MergeSource::C }));
    EXPECT_TRUE(plan.unresolved_blocks.empty());
    EXPECT_EQ(render(plan), "a\nB\nc\n");
}

TEST(MergePlan, TwoWayPlans)
{
    auto same = plan_of(std::nullopt, "a\nb\n", "a\nb\n");
    ASSERT_EQ(same.blocks.size(), 1u);
    EXPECT_EQ(same.blocks[0].classification, MergeBlockClassification::NoChange);
    EXPECT_FALSE(same.base);

    auto deleted = plan_of(std::nullopt, "a\nb\n", "");
    ASSERT_EQ(deleted.blocks.size(), 1u);
    EXPECT_EQ(deleted.blocks[0].classification, MergeBlockClassification::BDeleted);
    EXPECT_TRUE(deleted.blocks[0].original_conflict);
    EXPECT_EQ(deleted.unresolved_blocks, std::vector<size_t> { 0 });
}

TEST(MergePlan, BlocksSplitByClassAndWhitespaceAgreement)
{
    // An equal addition followed by a one-sided addition: both take [C] but
    // the first is BCAddedAndEqual, so they are separate blocks.
    auto plan = plan_of("a\nz\n", "a\nsame\nz\n", "a\nsame\nonly\nz\n");
    std::vector<MergeBlockClassification> classes;
    for (auto const& block : plan.blocks)
        classes.push_back(block.classification);
    EXPECT_EQ(classes,
        (std::vector { MergeBlockClassification::NoChange, MergeBlockClassification::BCAddedAndEqual,
            MergeBlockClassification::CAdded, MergeBlockClassification::NoChange }));
}

TEST(MergePlan, LineEndingFollowsTheMajority)
{
    EXPECT_EQ(plan_of("a\r\nb\r\n", "a\r\nb\r\nc\n", "a\r\nb\r\n").line_ending, "\r\n");
    EXPECT_EQ(plan_of(std::nullopt, "a\r\n", "b\n").line_ending, "\n");
}

TEST(MergePlan, ByteEntryDeclinesBinaryAndInvalidText)
{
    EXPECT_FALSE(build_merge_plan_bytes_with_optional_base(std::string_view("a\0b", 3), "a\n", "b\n", DiffAlgorithm::Myers));
    EXPECT_FALSE(build_merge_plan_bytes_with_optional_base("a\n", "\xff\xfe\n", "b\n", DiffAlgorithm::Myers));
    EXPECT_TRUE(build_merge_plan_bytes_with_optional_base(std::nullopt, "a\n", "b\n", DiffAlgorithm::Myers));
}

TEST(MergePlan, EqualBlocksGetIncreasingOccurrences)
{
    auto plan = plan_of("x\na\nx\nb\nx\n", "y\na\ny\nb\nx\n", "x\na\nx\nb\nx\n");
    std::vector<MergeBlock const*> changed;
    for (auto const& block : plan.blocks)
        if (block.classification == MergeBlockClassification::BChanged)
            changed.push_back(&block);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0]->id.fingerprint, changed[1]->id.fingerprint);
    EXPECT_EQ(changed[0]->id.occurrence, 0u);
    EXPECT_EQ(changed[1]->id.occurrence, 1u);
}

TEST(MergePlan, WhitespaceOnlyDifferencesShareARow)
{
    auto plan = plan_of(std::nullopt, "x = 1\n", "x=1\n");
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_FALSE(plan.rows[0].equal_ab);
    EXPECT_TRUE(plan.rows[0].whitespace_equal_ab);
    ASSERT_EQ(plan.blocks.size(), 1u);
    EXPECT_TRUE(plan.blocks[0].whitespace_conflict);
}

TEST(MergeRender, ConflictStylesAndMarkers)
{
    auto plan = plan_of("a\nb\nc\n", "a\nL\nc\n", "a\nR\nc\n");
    MergeOptions options;
    options.labels = { "ours", "base", "theirs" };
    struct Case {
        ConflictStyle style;
        size_t marker_size;
        char const* expected;
    };
    Case const cases[] = {
        { ConflictStyle::Merge, 7, "a\n<<<<<<< ours\nL\n=======\nR\n>>>>>>> theirs\nc\n" },
        { ConflictStyle::Diff3, 7, "a\n<<<<<<< ours\nL\n||||||| base\nb\n=======\nR\n>>>>>>> theirs\nc\n" },
        { ConflictStyle::Merge, 10, "a\n<<<<<<<<<< ours\nL\n==========\nR\n>>>>>>>>>> theirs\nc\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        options.conflict_style = c.style;
        options.marker_size = c.marker_size;
        auto rendered = render_merge_plan(plan, options);
        EXPECT_EQ(rendered.text, c.expected);
        EXPECT_EQ(rendered.conflict_count, 1u);
    }
}

TEST(MergeRender, Zdiff3MovesSharedHeadAndTailOut)
{
    std::vector<std::string_view> local { "h", "L", "t" }, remote { "h", "R", "t" }, base { "h", "B", "t" };
    MergeOptions options;
    options.conflict_style = ConflictStyle::Zdiff3;
    std::string out;
    emit_conflict_markers(out, local, remote, base, options, "\n");
    EXPECT_EQ(out, "h\n<<<<<<<\nL\n|||||||\nB\n=======\nR\n>>>>>>>\nt\n");
}

TEST(MergeRender, FavorsAndTwoWayStyle)
{
    auto plan = plan_of("a\nb\nc\n", "a\nL\nc\n", "a\nR\nc\n");
    MergeOptions options;
    options.favor = MergeFavor::Union;
    auto rendered = render_merge_plan(plan, options);
    EXPECT_EQ(rendered.text, "a\nL\nR\nc\n");
    EXPECT_EQ(rendered.conflict_count, 0u);
    options.favor = MergeFavor::Theirs;
    EXPECT_EQ(render(plan, options), "a\nR\nc\n");

    MergeOptions diff3;
    diff3.conflict_style = ConflictStyle::Diff3;
    auto two_way = plan_of(std::nullopt, "a\nL\n", "a\nR\n");
    EXPECT_EQ(render(two_way, diff3), "a\n<<<<<<<\nL\n=======\nR\n>>>>>>>\n");
}

TEST(MergeRender, FinalLineBreakFollowsTheDecidingInput)
{
    // Local lacks the final line feed, base and remote have it: local decides.
    EXPECT_EQ(render(plan_of("a\nb\n", "a\nb", "a\nb\n")), "a\nb");
    // Remote changed the last line and has no final line feed.
    EXPECT_EQ(render(plan_of("a\nb\n", "a\nb\n", "a\nc")), "a\nc");
    // A decided line keeps CR LF where remote changed only the line ending.
    EXPECT_EQ(render(plan_of("a\nb\n", "a\nb\n", "a\r\nb\n")), "a\r\nb\n");
}

TEST(MergeRender, CrlfInputsKeepTheirEndings)
{
    auto plan = plan_of("a\r\nb\r\nc\r\n", "a\r\nL\r\nc\r\n", "a\r\nR\r\nc\r\n");
    EXPECT_EQ(render(plan), "a\r\n<<<<<<<\r\nL\r\n=======\r\nR\r\n>>>>>>>\r\nc\r\n");
}

TEST(MergeRender, ManualContentIsWrittenAsStored)
{
    auto plan = plan_of("a\nb\n", "a\nL\n", "a\nR\n");
    ASSERT_EQ(plan.blocks.size(), 2u);
    plan.blocks[1].manual_content = "typed";
    plan.refresh_unresolved_blocks();
    EXPECT_TRUE(plan.unresolved_blocks.empty());
    EXPECT_EQ(render(plan), "a\ntyped");
}
