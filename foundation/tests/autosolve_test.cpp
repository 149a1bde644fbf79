#include "foundation/conflict_session/autosolve.h"
#include "foundation/conflict_session/conflict_session.h"
#include "foundation/conflict_session/history.h"
#include "foundation/conflict_session/region_edit.h"
#include "foundation/conflict_session/subchunk.h"
#include "foundation/merge/plan/plan.h"

#include <gtest/gtest.h>

using namespace foundation;
using namespace foundation::conflict_session;

namespace {

ConflictRegion region_of(std::optional<std::string> base, std::string ours, std::string theirs)
{
    ConflictRegion region;
    if (base)
        region.base = ConflictRegionText::owned(*base);
    region.ours = ConflictRegionText::owned(std::move(ours));
    region.theirs = ConflictRegionText::owned(std::move(theirs));
    return region;
}

}

TEST(Autosolve, SafeRules)
{
    struct Case {
        char const* name;
        std::optional<std::string> base;
        std::string ours, theirs;
        bool whitespace_rule;
        std::optional<AutosolveRule> rule;
        std::string content;
    };
    Case const cases[] = {
        { "both empty", std::string("x\n"), "", "", false, AutosolveRule::IdenticalSides, "" },
        { "only theirs", std::string("x\n"), "x\n", "y\n", false, AutosolveRule::OnlyTheirsChanged, "y\n" },
        { "only ours", std::string("x\n"), "y\n", "x\n", false, AutosolveRule::OnlyOursChanged, "y\n" },
        { "no base", std::nullopt, "a\n", "b\n", true, std::nullopt, "" },
        { "spaces, rule on", std::nullopt, "a  b\n", "a b\n", true, AutosolveRule::WhitespaceOnly, "a  b\n" },
        { "spaces, rule off", std::nullopt, "a  b\n", "a b\n", false, std::nullopt, "" },
        { "line endings", std::string("x\n"), "a\r\n", "a\n", true, AutosolveRule::WhitespaceOnly, "a\r\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = safe_auto_resolve(region_of(c.base, c.ours, c.theirs), c.whitespace_rule);
        ASSERT_EQ(result.has_value(), c.rule.has_value());
        if (result) {
            EXPECT_EQ(result->first, *c.rule);
            EXPECT_EQ(result->second, c.content);
        }
    }
}

TEST(Autosolve, SafePassCountsAndSkipsDecidedRegions)
{
    auto session = ConflictSession::with_payloads("f", FileConflictKind::BothModified, AbsentPayload {}, AbsentPayload {},
        AbsentPayload {}, std::nullopt);
    session.regions = { region_of("x\n", "x\n", "y\n"), region_of("x\n", "a\n", "b\n"), region_of("x\n", "x\n", "z\n") };
    session.regions[2].resolution = resolution::Sources { merge::OrderedSelection::from_sources({ merge::MergeSource::B }) };
    EXPECT_EQ(session.auto_resolve_safe_with_options(false), 1u);
    EXPECT_EQ(session.regions[0].resolution,
        ConflictRegionResolution(resolution::AutoResolved { AutosolveRule::OnlyTheirsChanged, AutosolveConfidence::High, "y\n" }));
    EXPECT_EQ(session.auto_resolve_safe_with_options(false), 0u);
}

TEST(Autosolve, RegexRules)
{
    std::vector<ConflictRegion> regions { region_of("a b\n", "a  b\n", "a   b \n") };
    EXPECT_EQ(auto_resolve_regex(regions, RegexAutosolveOptions::whitespace_insensitive()), 1u);
    EXPECT_EQ(regions[0].resolution,
        ConflictRegionResolution(resolution::AutoResolved { AutosolveRule::RegexEquivalentSides, AutosolveConfidence::Medium, "a  b\n" }));

    std::vector<ConflictRegion> bad { region_of("a\n", "b\n", "c\n") };
    EXPECT_EQ(auto_resolve_regex(bad, { { { "(", "" } } }), 0u);
    EXPECT_FALSE(compile_regex_patterns({ { { "ok", "" }, { "(", "" } } }));

    auto compile = [](std::string pattern, std::string replacement) {
        return *compile_regex_patterns({ { { std::move(pattern), std::move(replacement) } } });
    };
    EXPECT_EQ(normalized("a1b2", compile("[0-9]", "$$")), "a$b$");
    EXPECT_EQ(normalized("a1b2", compile("[0-9]", "$0")), "a1b2");
    EXPECT_EQ(normalized("a1b2", compile("[0-9]", "$9")), "ab");
    EXPECT_EQ(normalized("key=val", compile("(?P<k>\\w+)=(\\w+)", "${2}:$k")), "val:key");
    EXPECT_EQ(normalized("x\u00a0y", compile("\\s", "")), "xy");
    EXPECT_EQ(normalized("aab", compile("a*", "-")), "--b-");
}

TEST(Autosolve, SubchunkSplits)
{
    using subchunk_kind::Conflict;
    using subchunk_kind::Resolved;
    auto parts = split_conflict_into_subchunks("1\n2\n3\n", "A\n2\n3\n", "1\n2\nC\n");
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, (std::vector<Subchunk> { Resolved { "A\n" }, Resolved { "2\n" }, Resolved { "C\n" } }));
    EXPECT_EQ(merged_by_subchunks("1\n2\n3\n", "A\n2\n3\n", "1\n2\nC\n"), "A\n2\nC\n");
    EXPECT_FALSE(merged_by_subchunks("1\n2\n3\n", "1\nO\n3\n", "1\nT\n3\n"));
    EXPECT_FALSE(split_conflict_into_subchunks("1\n", "1\n", "2\n"));
    // Touching but not overlapping changes with different line counts.
    EXPECT_EQ(merged_by_subchunks("1\n2\n3\n4\n5\n", "1\n2\nX\nadded\n4\n5\n", "1\n2\n3\nY\n5\n"), "1\n2\nX\nadded\nY\n5\n");
    // Different insertions at the same place.
    auto inserted = split_conflict_into_subchunks("1\n2\n", "1\no\n2\n", "1\nt\n2\n");
    ASSERT_TRUE(inserted);
    EXPECT_EQ(*inserted, (std::vector<Subchunk> { Resolved { "1\n" }, Conflict { "", "o\n", "t\n" }, Resolved { "2\n" } }));
    EXPECT_EQ(merged_by_subchunks("1\r\n2\r\n3\r\n", "A\r\n2\r\n3\r\n", "1\r\n2\r\nC\n"), "A\r\n2\r\nC\r\n");
    std::string big;
    for (int i = 0; i < 501; ++i)
        big += "l\n";
    EXPECT_FALSE(split_conflict_into_subchunks(big, big + "o\n", "t\n" + big));
}

TEST(Autosolve, SecondPassSettlesFullyMergedRegions)
{
    auto session = ConflictSession::with_payloads("f", FileConflictKind::BothModified, AbsentPayload {}, AbsentPayload {},
        AbsentPayload {}, std::nullopt);
    session.regions = { region_of("1\n2\n3\n", "A\n2\n3\n", "1\n2\nC\n"), region_of(std::nullopt, "a\n", "b\n") };
    EXPECT_EQ(session.auto_resolve_pass2(), 1u);
    auto const* solved = std::get_if<resolution::AutoResolved>(&session.regions[0].resolution);
    ASSERT_TRUE(solved);
    EXPECT_EQ(solved->rule, AutosolveRule::SubchunkFullyMerged);
    EXPECT_EQ(solved->content, "A\n2\nC\n");
}

TEST(Autosolve, HistoryMerge)
{
    auto options = HistoryAutosolveOptions::conflict_editor_defaults();
    std::string base = "# Changelog\n\n- old one\n- old two\n";
    std::string ours = "# Changelog\n\n- ours new\n- old one\n- old two\n";
    std::string theirs = "# Changelog\n\n- theirs new\n- old one\n- old two\n";
    EXPECT_EQ(history_merge_region(base, ours, theirs, options), "# Changelog\n\n- ours new\n- theirs new\n- old one\n- old two\n");
    // The same entry wrapped differently counts once.
    EXPECT_EQ(history_merge_region(base, "# Changelog\n\n- same   entry\n- old one\n- old two\n",
                  "# Changelog\n\n- same\n  entry\n- old one\n- old two\n", options),
        "# Changelog\n\n- same   entry\n- old one\n- old two\n");
    // An entry ours removed comes back at the end; new entries go before the old ones.
    EXPECT_EQ(history_merge_region(base, "# Changelog\n\n- old two\n", theirs, options),
        "# Changelog\n\n- theirs new\n- old two\n- old one\n");
    EXPECT_FALSE(history_merge_region(base, "- a\n", "- b\n", options));
    options.heading_pattern = "(";
    EXPECT_FALSE(history_merge_region(base, ours, theirs, options));
}

TEST(Autosolve, RenderedPlan)
{
    merge::MergeOptions diff3;
    diff3.conflict_style = merge::ConflictStyle::Diff3;
    // Disjoint changes inside one conflict block are merged by subchunks.
    auto plan = merge::build_merge_plan_with_alignments("a\nb\nc\nd\n", "a\nB\nc\nX\n", "a\nb\nC\nY\n",
        file_diff::DiffAlgorithm::Myers, true, {});
    auto const before = plan;
    auto real = try_autosolve_merge_plan(plan, diff3);
    EXPECT_FALSE(real);
    EXPECT_EQ(plan, before);
    auto whitespace = merge::build_merge_plan_with_alignments("a\nx = 1\n", "a\nx  = 1\n", "a\nx =1\n",
        file_diff::DiffAlgorithm::Myers, true, {});
    EXPECT_EQ(try_autosolve_merge_plan(whitespace, {}), "a\nx  = 1\n");
}

TEST(RegionEdit, SplitAndJoin)
{
    std::string text = "<<<<<<< o\n1\n2\n3\n=======\nx\ny\nz\n>>>>>>> t\n";
    auto split = split_conflict_region_text(text, 0, { { 1, 2 }, { 1, 2 }, std::nullopt });
    ASSERT_TRUE(split);
    EXPECT_EQ(split->second, 3u);
    EXPECT_EQ(split->first, "<<<<<<< o\n1\n=======\nx\n>>>>>>> t\n<<<<<<< o\n2\n=======\ny\n>>>>>>> t\n<<<<<<< o\n3\n=======\nz\n>>>>>>> t\n");
    EXPECT_FALSE(split_conflict_region_text(text, 0, { { 0, 0 }, { 0, 0 }, std::nullopt }));
    EXPECT_FALSE(split_conflict_region_text(text, 0, { { 1, 2 }, { 1, 2 }, std::array<size_t, 2> { 1, 1 } }));
    EXPECT_FALSE(split_conflict_region_text(text, 1, { { 1, 2 }, { 1, 2 }, std::nullopt }));
    auto unterminated = split_conflict_region_text("<<<<<<< o\r\n1\r\n2\r\n=======\r\nx\r\ny\r\n>>>>>>> t", 0, { { 1, 1 }, { 1, 1 }, std::nullopt });
    ASSERT_TRUE(unterminated);
    EXPECT_EQ(unterminated->first, "<<<<<<< o\r\n1\r\n=======\r\nx\r\n>>>>>>> t\r\n<<<<<<< o\r\n2\r\n=======\r\ny\r\n>>>>>>> t");

    auto joined = join_conflict_regions_text("<<<<<<< o\na\n=======\nb\n>>>>>>> t\nmid\n<<<<<<< o\nc\n=======\nd\n>>>>>>> t\n", 0);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->first, "<<<<<<< o\na\nmid\nc\n=======\nb\nmid\nd\n>>>>>>> t\n");
    EXPECT_FALSE(join_conflict_regions_text("<<<<<<< o\na\n=======\nb\n>>>>>>> t\n=======\n<<<<<<< o\nc\n=======\nd\n>>>>>>> t\n", 0));
    EXPECT_FALSE(join_conflict_regions_text(text, 0));
}

TEST(RegionEdit, ReconcileMappings)
{
    std::string base = "a\nb1\nb2\nc\nd\ne\n", ours = "a\nO1\nO2\nc\nd\nE1\n", theirs = "a\nT1\nT2\nc\nd\nE2\n";
    auto session = ConflictSession::from_stage_inputs_with_current("f", FileConflictKind::BothModified,
        TextPayload { SharedString(base) }, TextPayload { SharedString(ours) }, TextPayload { SharedString(theirs) }, std::nullopt);
    ASSERT_EQ(session.regions.size(), 2u);
    auto old_mapping = session.region_plan_blocks;
    auto split = split_conflict_region_text(session.marker_projection->view(), 0, { { 1, 1 }, { 1, 1 }, std::array<size_t, 2> { 1, 1 } });
    ASSERT_TRUE(split);
    session.parse_regions_from_shared_text(SharedString(split->first));
    ASSERT_EQ(session.regions.size(), 3u);
    ASSERT_TRUE(session.reconcile_merge_plan_after_split(old_mapping, 0, split->second));
    EXPECT_EQ(session.region_plan_blocks, (std::vector<size_t> { old_mapping[0], old_mapping[0] + 1, old_mapping[1] + 1 }));
    EXPECT_EQ(session.merge_plan->unresolved_blocks, session.region_plan_blocks);

    auto before_join = session.region_plan_blocks;
    auto joined = join_conflict_regions_text(split->first, 0);
    ASSERT_TRUE(joined);
    session.parse_regions_from_shared_text(SharedString(joined->first));
    ASSERT_TRUE(session.reconcile_merge_plan_after_join(before_join, 0));
    EXPECT_EQ(session.region_plan_blocks, (std::vector<size_t> { before_join[0], before_join[2] - 1 }));
}
