// The merge editor's messages on a loaded session: region and block
// choices, the automatic passes, and splitting, joining and pinning,
// guarded by the open file and the conflict revision.

#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
namespace cs = foundation::conflict_session;
using foundation::FileConflictKind;
using foundation::merge::MergeSource;
using foundation::merge::OrderedSelection;

namespace {

using Harness = reducer_testing::ReducerHarness;
using reducer_testing::repo_a;

RepoPath const file { "f.txt" };

cs::ConflictPayload text(std::string_view value) { return cs::TextPayload { foundation::SharedString(value) }; }

// Two one-line conflicts over a base.
ConflictSession two_regions()
{
    return ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothModified, text("a\nb\nc\nd\ne\n"),
        text("a\nB1\nc\nd\nE1\n"), text("a\nB2\nc\nd\nE2\n"), std::nullopt);
}

// One two-line conflict over a base, then a one-line one.
ConflictSession splittable()
{
    return ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothModified, text("a\nb1\nb2\nc\nd\ne\n"),
        text("a\nO1\nO2\nc\nd\nE1\n"), text("a\nT1\nT2\nc\nd\nE2\n"), std::nullopt);
}

struct Editor : Harness {
    explicit Editor(std::optional<ConflictSession> session)
    {
        repo().conflict.target = "f.txt";
        repo().conflict.session = std::move(session);
    }
    ConflictSession& session() { return *repo().conflict.session; }
    ConflictRegionResolution const& resolution(size_t region) { return session().regions.at(region).resolution; }
    uint64_t rev() { return repo().conflict_rev; }
};

ConflictRegionResolution sources(std::initializer_list<MergeSource> list)
{
    return cs::resolution::Sources { OrderedSelection::from_sources(list) };
}

}

TEST(MergeEditorChoices, RegionChoicesRaiseTheRevisionOnlyWhenTheyChangeSomething)
{
    Editor e(two_regions());
    e.reduce(Msg(message::ConflictSetRegionChoice { repo_a, file, 0, ConflictRegionChoice::Ours }));
    e.reduce(Msg(message::ConflictSetRegionChoice { repo_a, file, 0, ConflictRegionChoice::Ours }));
    EXPECT_EQ(e.resolution(0), ConflictRegionResolution(cs::resolution::PickOurs {}));
    EXPECT_EQ(e.rev(), 1u);
    EXPECT_EQ(e.session().unsolved_count(), 1u);

    // Another file, an index out of range, or a repository that is not open change nothing.
    e.reduce(Msg(message::ConflictSetRegionChoice { repo_a, RepoPath("g.txt"), 1, ConflictRegionChoice::Ours }));
    e.reduce(Msg(message::ConflictSetRegionChoice { repo_a, file, 7, ConflictRegionChoice::Ours }));
    e.reduce(Msg(message::ConflictSetRegionChoice { reducer_testing::not_open, file, 1, ConflictRegionChoice::Ours }));
    EXPECT_EQ(e.rev(), 1u);

    e.reduce(Msg(message::ConflictResetResolutions { repo_a, file }));
    EXPECT_EQ(e.resolution(0), ConflictRegionResolution(cs::resolution::Unresolved {}));
    EXPECT_EQ(e.rev(), 2u);
    e.reduce(Msg(message::ConflictResetResolutions { repo_a, file }));
    EXPECT_EQ(e.rev(), 2u);

    Editor two_way(ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothAdded, cs::AbsentPayload {}, text("a\no\n"),
        text("a\nt\n"), std::nullopt));
    two_way.reduce(Msg(message::ConflictSetRegionChoice { repo_a, file, 0, ConflictRegionChoice::Base }));
    EXPECT_EQ(two_way.resolution(0), ConflictRegionResolution(cs::resolution::Unresolved {}));
    EXPECT_EQ(two_way.rev(), 0u);
}

TEST(MergeEditorChoices, TogglingASourceTwiceRestoresTheSelection)
{
    Editor e(two_regions());
    e.reduce(Msg(message::ConflictReplaceRegionSelection { repo_a, file, 0, OrderedSelection::from_sources({ MergeSource::C, MergeSource::B }) }));
    e.reduce(Msg(message::ConflictToggleRegionSource { repo_a, file, 0, MergeSource::C }));
    EXPECT_EQ(e.resolution(0), sources({ MergeSource::B }));
    e.reduce(Msg(message::ConflictToggleRegionSource { repo_a, file, 0, MergeSource::C }));
    EXPECT_EQ(e.resolution(0), sources({ MergeSource::B, MergeSource::C }));
    EXPECT_EQ(e.rev(), 3u);
}

TEST(MergeEditorChoices, BulkChoicesPickTheSidesOfThePlan)
{
    struct Case {
        char const* name;
        ConflictBulkChoice choice;
        ConflictRegionResolution expected;
    };
    Case const cases[] = {
        { "ours", ConflictBulkChoice::Ours, sources({ MergeSource::B }) },
        { "theirs", ConflictBulkChoice::Theirs, sources({ MergeSource::C }) },
        { "both", ConflictBulkChoice::Both, sources({ MergeSource::B, MergeSource::C }) },
        { "base", ConflictBulkChoice::Base, sources({ MergeSource::A }) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(two_regions());
        e.reduce(Msg(message::ConflictApplyBulkChoice { repo_a, file, c.choice, ConflictBulkScope::AllDeltas }));
        EXPECT_EQ(e.resolution(0), c.expected);
        EXPECT_EQ(e.resolution(1), c.expected);
        EXPECT_EQ(e.rev(), 1u);
    }
    // No block of this plan is a whitespace-only conflict.
    Editor e(two_regions());
    e.reduce(Msg(message::ConflictApplyBulkChoice { repo_a, file, ConflictBulkChoice::Ours, ConflictBulkScope::UnsolvedWhitespace }));
    EXPECT_EQ(e.rev(), 0u);
}

TEST(MergeEditorChoices, PlanBlockSelectionsReachTheirRegions)
{
    Editor e(two_regions());
    auto const& plan = *e.session().merge_plan;
    MergeBlockId second = plan.blocks.at(e.session().region_plan_blocks.at(1)).id;
    e.reduce(Msg(message::ConflictTogglePlanBlockSource { repo_a, file, second, MergeSource::C }));
    EXPECT_EQ(e.resolution(1), sources({ MergeSource::C }));
    e.reduce(Msg(message::ConflictReplacePlanBlockSelection { repo_a, file, second, OrderedSelection::from_sources({ MergeSource::C }) }));
    EXPECT_EQ(e.rev(), 1u) << "the same selection again";
    e.reduce(Msg(message::ConflictTogglePlanBlockSource { repo_a, file, MergeBlockId { 1, 99 }, MergeSource::A }));
    EXPECT_EQ(e.rev(), 1u) << "no such block";
}

TEST(MergeEditorChoices, TheViewsUpdatesApplyTheLastOneOfEachRegion)
{
    Editor e(two_regions());
    e.reduce(Msg(message::ConflictSyncRegionResolutions { repo_a, file,
        { { 0, cs::resolution::PickOurs {} }, { 0, cs::resolution::ManualEdit { "mine\n" } }, { 5, cs::resolution::PickBoth {} } } }));
    EXPECT_EQ(e.resolution(0), ConflictRegionResolution(cs::resolution::ManualEdit { "mine\n" }));
    EXPECT_EQ(e.rev(), 1u);
    e.reduce(Msg(message::ConflictSyncRegionResolutions { repo_a, file, {} }));
    EXPECT_EQ(e.rev(), 1u);
}

TEST(MergeEditorChoices, HidingResolvedRegionsIsAcceptedWhileTheFileLoads)
{
    Editor e(std::nullopt);
    e.reduce(Msg(message::ConflictSetHideResolved { repo_a, file, true }));
    EXPECT_TRUE(e.repo().conflict_hide_resolved);
    e.reduce(Msg(message::ConflictSetHideResolved { repo_a, file, true }));
    EXPECT_EQ(e.rev(), 1u);
}

TEST(MergeEditorAutosolve, PassesResolveWhatTheirRulesAllow)
{
    Editor safe(two_regions());
    safe.reduce(Msg(message::ConflictApplyAutosolve { repo_a, file, ConflictAutosolveMode::Safe, false }));
    EXPECT_EQ(safe.rev(), 0u) << "nothing to resolve safely";

    // Sides that differ only in white space, without a base.
    auto spaced = [] {
        return ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothAdded, cs::AbsentPayload {},
            text("a\nx  =  1\nz\n"), text("a\nx = 1\nz\n"), std::nullopt);
    };
    Editor regex(spaced());
    ASSERT_EQ(regex.session().regions.size(), 1u);
    regex.reduce(Msg(message::ConflictApplyAutosolve { repo_a, file, ConflictAutosolveMode::Regex, false }));
    auto const* automatic = std::get_if<cs::resolution::AutoResolved>(&regex.resolution(0));
    ASSERT_TRUE(automatic);
    EXPECT_EQ(automatic->rule, cs::AutosolveRule::RegexEquivalentSides);
    EXPECT_EQ(automatic->content, "x  =  1\n");
    EXPECT_EQ(regex.rev(), 1u);

    Editor decided(spaced());
    decided.reduce(Msg(message::ConflictReplaceRegionSelection { repo_a, file, 0, OrderedSelection::from_sources({ MergeSource::B }) }));
    decided.reduce(Msg(message::ConflictApplyAutosolve { repo_a, file, ConflictAutosolveMode::Regex, false }));
    EXPECT_EQ(decided.resolution(0), sources({ MergeSource::B }));

    Editor history(two_regions());
    history.reduce(Msg(message::ConflictApplyAutosolve { repo_a, file, ConflictAutosolveMode::History, false }));
    EXPECT_EQ(history.rev(), 0u) << "no changelog heading above these conflicts";

    // Both sides added an entry under the changelog's heading: the merge keeps both.
    Editor changelog(ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothModified, text("# Changelog\n- old\n"),
        text("# Changelog\n- mine\n- old\n"), text("# Changelog\n- theirs\n- old\n"), std::nullopt));
    ASSERT_EQ(changelog.session().regions.size(), 1u);
    changelog.reduce(Msg(message::ConflictApplyAutosolve { repo_a, file, ConflictAutosolveMode::History, false }));
    auto const* merged = std::get_if<cs::resolution::AutoResolved>(&changelog.resolution(0));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->rule, cs::AutosolveRule::HistoryMerged);
    EXPECT_EQ(merged->confidence, cs::AutosolveConfidence::Low);
    EXPECT_NE(merged->content.find("- mine\n"), std::string::npos);
    EXPECT_NE(merged->content.find("- theirs\n"), std::string::npos);
    EXPECT_EQ(changelog.rev(), 1u);
}

TEST(MergeEditorRestructure, SplitsCarryTheRegionsDecision)
{
    Editor e(splittable());
    ASSERT_EQ(e.session().regions.size(), 2u);
    e.reduce(Msg(message::ConflictSetRegionChoice { repo_a, file, 0, ConflictRegionChoice::Ours }));
    e.reduce(Msg(message::ConflictSetRegionChoice { repo_a, file, 1, ConflictRegionChoice::Theirs }));
    uint64_t seen = e.rev();
    ConflictRegionSplitBoundaries middle { { 1, 1 }, { 1, 1 }, std::array<size_t, 2> { 1, 1 } };
    e.reduce(Msg(message::ConflictSplitRegion { repo_a, file, 0, middle, seen }));
    ASSERT_EQ(e.session().regions.size(), 3u);
    EXPECT_EQ(e.resolution(0), ConflictRegionResolution(cs::resolution::PickOurs {}));
    EXPECT_EQ(e.resolution(1), ConflictRegionResolution(cs::resolution::PickOurs {}));
    EXPECT_EQ(e.resolution(2), ConflictRegionResolution(cs::resolution::PickTheirs {}));
    EXPECT_TRUE(e.session().has_pending_structural_edits);
    EXPECT_EQ(e.rev(), seen + 1);

    // A second split sent against the same revision is stale.
    e.reduce(Msg(message::ConflictSplitRegion { repo_a, file, 0, middle, seen }));
    EXPECT_EQ(e.session().regions.size(), 3u);

    // Joining the split parts again keeps the later region's decision; the last region has nothing to join.
    e.reduce(Msg(message::ConflictJoinRegions { repo_a, file, 0, e.rev() }));
    ASSERT_EQ(e.session().regions.size(), 2u);
    EXPECT_EQ(e.resolution(0), ConflictRegionResolution(cs::resolution::Unresolved {}));
    EXPECT_EQ(e.resolution(1), ConflictRegionResolution(cs::resolution::PickTheirs {}));
    uint64_t joined = e.rev();
    e.reduce(Msg(message::ConflictJoinRegions { repo_a, file, 1, joined }));
    EXPECT_EQ(e.rev(), joined);
}

TEST(MergeEditorRestructure, AHandEditSplitsIntoTheSourcesThatProduceIt)
{
    Editor e(splittable());
    e.reduce(Msg(message::ConflictSyncRegionResolutions { repo_a, file, { { 0, cs::resolution::ManualEdit { "O1\nO2\nT1\nT2\n" } } } }));
    ConflictRegionSplitBoundaries middle { { 1, 1 }, { 1, 1 }, std::array<size_t, 2> { 1, 1 } };
    e.reduce(Msg(message::ConflictSplitRegion { repo_a, file, 0, middle, e.rev() }));
    ASSERT_EQ(e.session().regions.size(), 3u);
    EXPECT_EQ(e.resolution(0), sources({ MergeSource::B, MergeSource::C }));
    EXPECT_EQ(e.resolution(1), sources({ MergeSource::B, MergeSource::C }));

    Editor typed(splittable());
    typed.reduce(Msg(message::ConflictSyncRegionResolutions { repo_a, file, { { 0, cs::resolution::ManualEdit { "typed\n" } } } }));
    uint64_t rev = typed.rev();
    typed.reduce(Msg(message::ConflictSplitRegion { repo_a, file, 0, middle, rev }));
    EXPECT_EQ(typed.session().regions.size(), 2u) << "no source list produces the hand edit";
    EXPECT_EQ(typed.rev(), rev);
}

TEST(MergeEditorRestructure, ClearingAlignmentsNeedsOne)
{
    Editor e(two_regions());
    e.reduce(Msg(message::ConflictClearManualAlignments { repo_a, file, 0 }));
    EXPECT_EQ(e.rev(), 0u);
    e.reduce(Msg(message::ConflictAddManualAlignment { repo_a, file, ManualAlignment { { 1, 2 }, { 1, 2 }, { 1, 2 } }, 0 }));
    ASSERT_EQ(e.session().manual_alignments.entries.size(), 1u);
    EXPECT_EQ(e.rev(), 1u);
    e.reduce(Msg(message::ConflictClearManualAlignments { repo_a, file, 1 }));
    EXPECT_TRUE(e.session().manual_alignments.entries.empty());
    EXPECT_EQ(e.rev(), 2u);
}
