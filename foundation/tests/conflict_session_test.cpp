#include "foundation/conflict_session/conflict_session.h"
#include "foundation/merge/render.h"

#include <gtest/gtest.h>

using namespace foundation;
using namespace foundation::conflict_session;
using foundation::merge::MergeSource;
using foundation::merge::OrderedSelection;

namespace {

ConflictPayload text(std::string_view value) { return TextPayload { SharedString(value) }; }
ConflictPayload binary(std::string_view value) { return BinaryPayload { std::make_shared<std::string const>(value) }; }
ConflictPayload absent() { return AbsentPayload {}; }

}

TEST(ConflictSession, StrategyAndWholeFileRegion)
{
    struct Case {
        char const* name;
        FileConflictKind kind;
        ConflictPayload base, ours, theirs;
        ConflictResolverStrategy strategy;
        size_t regions;
    };
    Case const cases[] = {
        { "both deleted", FileConflictKind::BothDeleted, text("b\n"), absent(), absent(), ConflictResolverStrategy::DecisionOnly, 1 },
        { "both deleted binary", FileConflictKind::BothDeleted, binary("\xff"), absent(), absent(), ConflictResolverStrategy::DecisionOnly, 0 },
        { "deleted by them", FileConflictKind::DeletedByThem, text("b\n"), text("o\n"), absent(), ConflictResolverStrategy::TwoWayKeepDelete, 1 },
        { "binary stage", FileConflictKind::BothModified, text("b\n"), binary("\xff"), text("t\n"), ConflictResolverStrategy::BinarySidePick, 0 },
        { "text", FileConflictKind::BothModified, text("b\n"), text("o\n"), text("t\n"), ConflictResolverStrategy::FullTextResolver, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = ConflictSession::with_payloads("f.txt", c.kind, c.base, c.ours, c.theirs, std::nullopt);
        EXPECT_EQ(session.strategy, c.strategy);
        EXPECT_EQ(session.regions.size(), c.regions);
    }
    auto deleted = ConflictSession::with_payloads("f", FileConflictKind::DeletedByThem, text("b\n"), text("o\n"), absent(), std::nullopt);
    EXPECT_EQ(deleted.regions[0].ours.view(), "o\n");
    EXPECT_EQ(deleted.regions[0].theirs.view(), "");
    EXPECT_EQ(deleted.unsolved_count(), 1u);
    auto pick = ConflictSession::with_payloads("f", FileConflictKind::BothModified, binary("\xff"), text("o"), text("t"), std::nullopt);
    EXPECT_EQ(pick.unsolved_count(), 1u);
}

TEST(ConflictSession, CanonicalizeStageParts)
{
    auto bytes = std::make_shared<std::string const>("\xff\xfe");
    auto [kept_bytes, no_text] = payload::canonicalize_stage_parts(bytes, std::nullopt);
    EXPECT_TRUE(kept_bytes && !no_text);
    auto [no_bytes, text_from_bytes] = payload::canonicalize_stage_parts(std::make_shared<std::string const>("ok"), std::nullopt);
    EXPECT_TRUE(!no_bytes && text_from_bytes && text_from_bytes->view() == "ok");
    auto [dropped, given] = payload::canonicalize_stage_parts(bytes, SharedString("given"));
    EXPECT_TRUE(!dropped && given && given->view() == "given");
}

TEST(ConflictSession, RegionsFromAMarkedText)
{
    auto session = ConflictSession::from_merged_shared_text("f", FileConflictKind::BothModified, text("a\nx\nz\n"),
        text("a\no\nz\n"), text("a\nt1\nt2\nz\n"), SharedString("a\n<<<<<<< ours\no\n||||||| base\nx\n=======\nt1\nt2\n>>>>>>> theirs\nz\n"));
    ASSERT_EQ(session.regions.size(), 1u);
    auto const& region = session.regions[0];
    EXPECT_EQ(region.ours.view(), "o\n");
    EXPECT_EQ(region.theirs.view(), "t1\nt2\n");
    ASSERT_TRUE(region.base);
    EXPECT_EQ(region.base->view(), "x\n");
    ASSERT_EQ(session.region_source_ranges.size(), 1u);
    EXPECT_EQ(session.region_source_ranges[0].ours, (LineRange { 1, 2 }));
    EXPECT_EQ(session.region_source_ranges[0].theirs, (LineRange { 1, 3 }));
    EXPECT_EQ(session.region_source_ranges[0].base, (LineRange { 1, 2 }));
    EXPECT_FALSE(session.merge_plan);
    EXPECT_EQ(ConflictRegionText::owned("o\n"), region.ours);
}

TEST(ConflictSession, StageInputsBuildAPlanAndInferTheWorkingTree)
{
    std::string base = "a\nb\nc\nd\ne\n", ours = "a\nB1\nc\nd\nE1\n", theirs = "a\nB2\nc\nd\nE2\n";
    auto fresh = ConflictSession::from_stage_inputs_with_current("f", FileConflictKind::BothModified, text(base), text(ours),
        text(theirs), std::nullopt);
    ASSERT_TRUE(fresh.merge_plan);
    ASSERT_EQ(fresh.regions.size(), 2u);
    EXPECT_EQ(fresh.region_plan_blocks, fresh.merge_plan->unresolved_blocks);
    EXPECT_EQ(fresh.unsolved_count(), 2u);

    // The working tree already took ours in the first conflict and still shows markers for the second.
    std::string current = "a\nB1\nc\nd\n<<<<<<< HEAD\nE1\n=======\nE2\n>>>>>>> side\n";
    auto session = ConflictSession::from_stage_inputs_with_current("f", FileConflictKind::BothModified, text(base), text(ours),
        text(theirs), text(current));
    ASSERT_TRUE(session.merge_plan);
    ASSERT_EQ(session.regions.size(), 2u);
    EXPECT_EQ(session.regions[0].resolution, ConflictRegionResolution(resolution::Sources { OrderedSelection::from_sources({ MergeSource::B }) }));
    EXPECT_EQ(session.unsolved_count(), 1u);
    EXPECT_EQ(merge::render_merge_plan(*session.merge_plan, {}).conflict_count, 1u);
}

TEST(ConflictSession, OversizedInputsFallBackToTheWorkingTreeMarkers)
{
    std::string base, ours, theirs;
    for (int i = 0; i < 1200; ++i) {
        base += "base " + std::to_string(i) + "\n";
        ours += "ours " + std::to_string(i) + "\n";
        theirs += "theirs " + std::to_string(i) + "\n";
    }
    std::string current = "x\n<<<<<<< a\no\n=======\nt\n>>>>>>> b\n";
    auto with_markers = ConflictSession::from_stage_inputs_with_current("f", FileConflictKind::BothModified, text(base),
        text(ours), text(theirs), text(current));
    EXPECT_FALSE(with_markers.merge_plan);
    EXPECT_EQ(with_markers.merge_plan_fallback, MergePlanFallbackReason::BudgetExceeded);
    ASSERT_EQ(with_markers.regions.size(), 1u);
    EXPECT_EQ(with_markers.regions[0].ours.view(), "o\n");

    auto whole = ConflictSession::from_stage_inputs_with_current("f", FileConflictKind::BothModified, text(base), text(ours),
        text(theirs), text("no markers\n"));
    ASSERT_TRUE(whole.marker_projection);
    EXPECT_TRUE(whole.marker_projection->view().starts_with("<<<<<<< ours\n"));
    ASSERT_EQ(whole.regions.size(), 1u);
    EXPECT_EQ(whole.regions[0].ours.view(), ours);
}

TEST(ConflictSession, SelectionsStayInStepWithBlocks)
{
    auto session = ConflictSession::from_stage_inputs_with_current("f", FileConflictKind::BothAdded, absent(), text("a\no\n"),
        text("a\nt\n"), std::nullopt);
    ASSERT_TRUE(session.merge_plan);
    EXPECT_FALSE(session.merge_plan->has_base());
    ASSERT_EQ(session.regions.size(), 1u);
    EXPECT_FALSE(session.as_selection(resolution::PickBase {}));
    EXPECT_FALSE(session.replace_region_selection(0, OrderedSelection::from_sources({ MergeSource::C })));
    EXPECT_TRUE(session.replace_region_selection(0, OrderedSelection::from_sources({ MergeSource::B })));
    EXPECT_FALSE(session.replace_region_selection(0, OrderedSelection::from_sources({ MergeSource::B })));
    EXPECT_TRUE(session.merge_plan->unresolved_blocks.empty());
    EXPECT_EQ(session.unsolved_count(), 0u);
    EXPECT_TRUE(session.replace_region_selection(0, OrderedSelection {}));
    EXPECT_EQ(session.unsolved_count(), 1u);
    EXPECT_EQ(session.merge_plan->unresolved_blocks.size(), 1u);

    session.regions[0].resolution = resolution::ManualEdit { "typed\n" };
    session.sync_merge_plan_from_regions();
    EXPECT_TRUE(session.merge_plan->unresolved_blocks.empty());
    EXPECT_EQ(merge::render_merge_plan(*session.merge_plan, {}).text, "a\ntyped\n");
}

TEST(ConflictSession, ReplanRestoresDecisions)
{
    std::string base = "a\nb\nc\nd\ne\nf\n", ours = "a\nB1\nc\nd\ne\nF1\n", theirs = "a\nB2\nc\nd\ne\nF2\n";
    auto session = ConflictSession::from_stage_inputs_with_current("f", FileConflictKind::BothModified, text(base), text(ours),
        text(theirs), std::nullopt);
    ASSERT_EQ(session.regions.size(), 2u);
    session.regions[0].resolution = resolution::ManualEdit { "mine\n" };
    ASSERT_TRUE(session.replace_region_selection(1, OrderedSelection::from_sources({ MergeSource::C })));
    session.sync_merge_plan_from_regions();

    session.replan_with(session.manual_alignments, {});
    ASSERT_EQ(session.regions.size(), 2u);
    EXPECT_EQ(session.regions[0].resolution, ConflictRegionResolution(resolution::ManualEdit { "mine\n" }));
    EXPECT_EQ(session.regions[1].resolution, ConflictRegionResolution(resolution::Sources { OrderedSelection::from_sources({ MergeSource::C }) }));
    EXPECT_EQ(merge::render_merge_plan(*session.merge_plan, {}).text, "a\nmine\nc\nd\ne\nF2\n");

    merge::ManualAlignment empty {};
    EXPECT_FALSE(session.add_manual_alignment(empty, {}));
    merge::ManualAlignment pin { { 3, 4 }, { 3, 4 }, { 3, 4 } };
    EXPECT_TRUE(session.add_manual_alignment(pin, {}));
    EXPECT_FALSE(session.add_manual_alignment(pin, {}));
    EXPECT_EQ(session.manual_alignments.entries.size(), 1u);
    EXPECT_EQ(session.regions[1].resolution, ConflictRegionResolution(resolution::Sources { OrderedSelection::from_sources({ MergeSource::C }) }));
}
