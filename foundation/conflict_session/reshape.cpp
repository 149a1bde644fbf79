#include "foundation/conflict_session/conflict_session.h"

namespace foundation::conflict_session {

using merge::MergeSource;

bool ConflictSession::reconcile_merge_plan_after_split(std::vector<size_t> const& old_mapping, size_t region, size_t parts)
{
    size_t const n = old_mapping.size();
    if (parts < 2 || region >= n || n + parts - 1 != regions.size())
        return false;
    if (!merge_plan || old_mapping[region] >= merge_plan->blocks.size())
        return false;
    auto& plan = *merge_plan;
    bool const has_base = plan.has_base();
    size_t const z = old_mapping[region];

    std::vector<std::array<size_t, 3>> counts;
    for (size_t i = region; i < region + parts; ++i) {
        auto const& r = regions[i];
        size_t b = r.base ? region_line_count(r.base->view()) : 0;
        size_t o = region_line_count(r.ours.view());
        size_t t = region_line_count(r.theirs.view());
        counts.push_back(has_base ? std::array { b, o, t } : std::array { o, t, size_t(0) });
    }

    merge::MergeBlock const original = plan.blocks[z];
    std::array<size_t, 3> totals { 0, 0, 0 };
    static constexpr MergeSource sides[] = { MergeSource::A, MergeSource::B, MergeSource::C };
    for (size_t r = original.rows.start; r < original.rows.end && r < plan.rows.size(); ++r)
        for (size_t s = 0; s < 3; ++s)
            totals[s] += plan.rows[r].cell(sides[s]).has_value();
    std::array<size_t, 3> sums { 0, 0, 0 };
    for (auto const& c : counts)
        for (size_t s = 0; s < 3; ++s)
            sums[s] += c[s];
    if (sums != totals)
        return false;

    std::vector<merge::RowRange> ranges;
    size_t row = original.rows.start;
    for (auto remaining : counts) {
        if (remaining == std::array<size_t, 3> { 0, 0, 0 })
            return false;
        size_t const start = row;
        while (remaining != std::array<size_t, 3> { 0, 0, 0 }) {
            if (row >= plan.rows.size())
                return false;
            for (size_t s = 0; s < 3; ++s) {
                if (!plan.rows[row].cell(sides[s]))
                    continue;
                if (remaining[s] == 0)
                    return false;
                --remaining[s];
            }
            ++row;
        }
        ranges.push_back({ start, row });
    }
    if (row != original.rows.end)
        return false;

    std::vector<merge::MergeBlock> replacement;
    for (auto const& range : ranges) {
        merge::MergeBlock block = original;
        block.rows = range;
        replacement.push_back(std::move(block));
    }
    plan.blocks.erase(plan.blocks.begin() + static_cast<ptrdiff_t>(z));
    plan.blocks.insert(plan.blocks.begin() + static_cast<ptrdiff_t>(z), replacement.begin(), replacement.end());
    plan.refresh_block_ids();
    plan.refresh_unresolved_blocks();

    std::vector<size_t> mapping;
    for (size_t k = 0; k < n; ++k) {
        size_t v = old_mapping[k];
        if (k == region) {
            for (size_t p = 0; p < parts; ++p)
                mapping.push_back(z + p);
        } else {
            mapping.push_back(v <= z ? v : v + parts - 1);
        }
    }
    region_plan_blocks = std::move(mapping);
    return true;
}

bool ConflictSession::reconcile_merge_plan_after_join(std::vector<size_t> const& old_mapping, size_t region)
{
    size_t const n = old_mapping.size();
    if (region + 1 >= n || n - 1 != regions.size())
        return false;
    size_t const x = old_mapping[region];
    size_t const y = old_mapping[region + 1];
    if (x > y || !merge_plan || y >= merge_plan->blocks.size())
        return false;
    auto& plan = *merge_plan;

    merge::MergeBlock joined;
    joined.rows = { plan.blocks[x].rows.start, plan.blocks[y].rows.end };
    joined.is_delta = true;
    joined.original_conflict = true;
    size_t const start = std::min(joined.rows.start, plan.rows.size());
    size_t const end = std::min(std::max(joined.rows.end, start), plan.rows.size());
    joined.whitespace_conflict = merge::rows_are_whitespace_conflict(std::span(plan.rows).subspan(start, end - start), plan.has_base());
    joined.classification = plan.has_base() ? merge::MergeBlockClassification::BCChanged : merge::MergeBlockClassification::BChanged;
    plan.blocks.erase(plan.blocks.begin() + static_cast<ptrdiff_t>(x), plan.blocks.begin() + static_cast<ptrdiff_t>(y) + 1);
    plan.blocks.insert(plan.blocks.begin() + static_cast<ptrdiff_t>(x), std::move(joined));
    plan.refresh_block_ids();
    plan.refresh_unresolved_blocks();

    std::vector<size_t> mapping;
    for (size_t k = 0; k < n; ++k) {
        if (k == region + 1)
            continue;
        size_t v = old_mapping[k];
        mapping.push_back(v > y ? (v >= y - x ? v - (y - x) : 0) : std::min(v, x));
    }
    region_plan_blocks = std::move(mapping);
    return true;
}

}
