// Random inputs through every entry point of the merge engine: nothing may
// crash, and the plan's structural invariants must hold.

#include "foundation/conflict_session/autosolve.h"
#include "foundation/conflict_session/conflict_session.h"
#include "foundation/conflict_session/region_edit.h"
#include "foundation/file_diff/build.h"
#include "foundation/merge/aligned.h"
#include "foundation/merge/infer.h"
#include "foundation/merge/plan/align/cells.h"
#include "foundation/merge/render.h"

#include <gtest/gtest.h>

#include <random>

using namespace foundation;

namespace {

std::string random_text(std::mt19937& rng)
{
    static char const* const words[] = { "a", "b", "c", " a", "a ", "", "\t", "x = 1", "x=1", "<<<<<<< x", "=======", ">>>>>>> y", "\xc3\xa9" };
    static char const* const endings[] = { "\n", "\n", "\n", "\r\n", "\r" };
    std::string text;
    int lines = static_cast<int>(rng() % 9);
    for (int i = 0; i < lines; ++i) {
        text += words[rng() % std::size(words)];
        if (i + 1 < lines || rng() % 3)
            text += endings[rng() % std::size(endings)];
    }
    return text;
}

void expect_plan_invariants(merge::MergePlan const& plan)
{
    merge::SideLines lines = merge::SideLines::of_plan(plan);
    merge::align::Lines view { lines.a, lines.b, lines.c };
    EXPECT_TRUE(merge::align::covers_every_line_in_order(plan.rows, view));
    size_t next = 0;
    for (auto const& block : plan.blocks) {
        EXPECT_EQ(block.rows.start, next);
        EXPECT_GT(block.rows.end, block.rows.start);
        next = block.rows.end;
    }
    EXPECT_EQ(next, plan.rows.size());
}

}

TEST(MergeEngineFuzz, RandomInputsThroughEveryEntryPoint)
{
    std::mt19937 rng(6);
    for (int round = 0; round < 400; ++round) {
        std::string base = random_text(rng), ours = random_text(rng), theirs = random_text(rng);
        bool with_base = rng() % 4 != 0;
        auto algorithm = rng() % 2 ? file_diff::DiffAlgorithm::Myers : file_diff::DiffAlgorithm::Histogram;
        SCOPED_TRACE(round);
        auto plan = merge::build_merge_plan_with_alignments(with_base ? std::optional<std::string_view>(base) : std::nullopt,
            ours, theirs, algorithm, rng() % 2, {});
        expect_plan_invariants(plan);

        merge::MergeOptions options;
        options.conflict_style = static_cast<merge::ConflictStyle>(rng() % 3);
        auto rendered = merge::render_merge_plan(plan, options);
        (void)merge::infer_block_selections(plan, rendered.text);
        (void)merge::align_merge_plan(plan);
        (void)conflict_session::try_autosolve_merge_plan(plan, options);
        (void)file_diff::side_by_side_plan(ours, theirs);

        using conflict_session::TextPayload;
        auto session = conflict_session::ConflictSession::from_stage_inputs_with_current("f",
            with_base ? FileConflictKind::BothModified : FileConflictKind::BothAdded,
            with_base ? conflict_session::ConflictPayload(TextPayload { SharedString(base) }) : conflict_session::AbsentPayload {},
            TextPayload { SharedString(ours) }, TextPayload { SharedString(theirs) },
            conflict_session::ConflictPayload(TextPayload { SharedString(rendered.text) }));
        if (session.merge_plan)
            expect_plan_invariants(*session.merge_plan);
        session.auto_resolve_safe_with_options(rng() % 2);
        session.auto_resolve_pass2();
        conflict_session::auto_resolve_regex(session.regions, conflict_session::RegexAutosolveOptions::whitespace_insensitive());
        session.sync_merge_plan_from_regions();
        if (session.merge_plan)
            (void)merge::render_merge_plan(*session.merge_plan, {});

        if (session.marker_projection && session.regions.size() >= 2) {
            auto mapping = session.region_plan_blocks;
            if (auto joined = conflict_session::join_conflict_regions_text(session.marker_projection->view(), 0)) {
                session.parse_regions_from_shared_text(SharedString(joined->first));
                if (!mapping.empty() && !session.reconcile_merge_plan_after_join(mapping, 0)) {
                    session.merge_plan.reset();
                    session.region_plan_blocks.clear();
                }
                if (session.merge_plan)
                    expect_plan_invariants(*session.merge_plan);
            }
        }
        session.replan_with(session.manual_alignments, {});
        if (session.merge_plan)
            expect_plan_invariants(*session.merge_plan);
    }
}
