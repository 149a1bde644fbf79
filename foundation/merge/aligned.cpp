#include "foundation/merge/aligned.h"

#include "foundation/merge/plan/plan.h"

#include <algorithm>
#include <array>

namespace foundation::merge {

namespace {

AlignedSpanKind three_way_kind(AlignedRow const& row)
{
    using K = AlignedSpanKind;
    bool a = row.a.has_value(), b = row.b.has_value(), c = row.c.has_value();
    if (a && b && c) {
        if (row.equal_ab && row.equal_ac)
            return K::Unchanged;
        if (!row.equal_ab && row.equal_ac)
            return K::LocalChanged;
        if (row.equal_ab && !row.equal_ac)
            return K::RemoteChanged;
        if (row.equal_bc)
            return K::BothChangedAlike;
        return K::Conflicting;
    }
    if (a && c && !b)
        return row.equal_ac ? K::LocalChanged : K::Conflicting;
    if (a && b && !c)
        return row.equal_ab ? K::RemoteChanged : K::Conflicting;
    if (b && c && !a)
        return row.equal_bc ? K::BothChangedAlike : K::Conflicting;
    if (b)
        return K::LocalChanged;
    if (c)
        return K::RemoteChanged;
    if (a)
        return K::BothChangedAlike;
    return K::Conflicting;
}

}

std::vector<AlignedSpan> align_merge_plan(MergePlan const& plan)
{
    bool const two_way = !plan.has_base();
    std::vector<bool> forced(plan.rows.size(), false);
    if (two_way) {
        for (auto const& block : plan.blocks) {
            if (!block.original_conflict)
                continue;
            bool force = false;
            for (size_t r = block.rows.start; r < block.rows.end && r < plan.rows.size(); ++r) {
                auto const& row = plan.rows[r];
                if (row.a && row.b && !row.equal_ab)
                    force = true;
            }
            if (force)
                for (size_t r = block.rows.start; r < block.rows.end && r < plan.rows.size(); ++r)
                    forced[r] = true;
        }
    }

    std::vector<AlignedSpan> spans;
    std::array<size_t, 3> cursor { 0, 0, 0 };
    for (size_t r = 0; r < plan.rows.size(); ++r) {
        auto const& row = plan.rows[r];
        AlignedSpanKind kind;
        std::array<bool, 3> adds { false, false, false }; // base, local, remote
        if (two_way) {
            if (forced[r])
                kind = AlignedSpanKind::Conflicting;
            else if (row.a && row.b)
                kind = row.equal_ab ? AlignedSpanKind::Unchanged : AlignedSpanKind::Conflicting;
            else if (row.a)
                kind = AlignedSpanKind::LocalChanged;
            else if (row.b)
                kind = AlignedSpanKind::RemoteChanged;
            else
                kind = AlignedSpanKind::Unchanged;
            adds = { false, row.a.has_value(), row.b.has_value() };
        } else {
            kind = three_way_kind(row);
            adds = { row.a.has_value(), row.b.has_value(), row.c.has_value() };
        }
        std::array<size_t, 3> next = cursor;
        for (size_t t = 0; t < 3; ++t)
            next[t] += adds[t];

        bool extend = false;
        if (!spans.empty() && spans.back().kind == kind) {
            auto& span = spans.back();
            std::array<LineRange*, 3> ranges { &span.base, &span.local, &span.remote };
            size_t m = 0, after = 0;
            for (size_t t = 0; t < 3; ++t) {
                m = std::max(m, ranges[t]->size());
                after = std::max(after, next[t] - ranges[t]->start);
            }
            if (after == m + 1) {
                extend = forced[r];
                if (!extend) {
                    extend = true;
                    for (size_t t = 0; t < 3; ++t)
                        if (adds[t] != (ranges[t]->size() == m))
                            extend = false;
                }
            }
            if (extend)
                for (size_t t = 0; t < 3; ++t)
                    ranges[t]->end = next[t];
        }
        if (!extend)
            spans.push_back(AlignedSpan { { cursor[0], next[0] }, { cursor[1], next[1] }, { cursor[2], next[2] }, kind });
        cursor = next;
    }
    return spans;
}

std::vector<AlignedSpan> align_two_way(std::string_view local, std::string_view remote)
{
    MergeOptions const options;
    return align_merge_plan(
        build_merge_plan_with_alignments(std::nullopt, local, remote, options.diff_algorithm, options.refine_alignment, {}));
}

std::vector<AlignedSpan> align_three_way(std::string_view base, std::string_view local, std::string_view remote)
{
    MergeOptions const options;
    return align_merge_plan(
        build_merge_plan_with_alignments(base, local, remote, options.diff_algorithm, options.refine_alignment, {}));
}

}
