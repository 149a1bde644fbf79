#include "foundation/conflict_output/conflict_output.h"
#include "foundation/conflict_session/conflict_session.h"
#include "foundation/conflict_session/marker_parse.h"
#include "foundation/file_diff/lines.h"
#include "foundation/merge/infer.h"
#include "foundation/merge/plan/budget.h"
#include "foundation/merge/render.h"

namespace foundation::conflict_session {

using merge::MergeSource;
using merge::OrderedSelection;

namespace {

LineRange side_range(merge::MergePlan const& plan, merge::MergeBlock const& block, MergeSource side)
{
    std::optional<size_t> first, last;
    for (size_t r = block.rows.start; r < block.rows.end && r < plan.rows.size(); ++r) {
        if (auto const& cell = plan.rows[r].cell(side)) {
            if (!first)
                first = *cell;
            last = *cell;
        }
    }
    if (first)
        return { *first, *last + 1 };
    for (size_t r = std::min(block.rows.start, plan.rows.size()); r-- > 0;)
        if (auto const& cell = plan.rows[r].cell(side))
            return { *cell + 1, *cell + 1 };
    return { 0, 0 };
}

ConflictRegionSourceRanges block_source_ranges(merge::MergePlan const& plan, merge::MergeBlock const& block)
{
    ConflictRegionSourceRanges ranges;
    if (plan.has_base()) {
        size_t const base_lines = file_diff::count_lines(plan.base_text());
        size_t start = 0;
        for (size_t r = std::min(block.rows.start, plan.rows.size()); r-- > 0;) {
            auto const& row = plan.rows[r];
            if (row.equal_ab && row.equal_ac) {
                start = row.a ? *row.a + 1 : 0;
                break;
            }
        }
        size_t end = base_lines;
        for (size_t r = block.rows.end; r < plan.rows.size(); ++r) {
            auto const& row = plan.rows[r];
            if (row.equal_ab && row.equal_ac) {
                end = row.a ? *row.a : base_lines;
                break;
            }
        }
        start = std::min(start, end);
        ranges.base = LineRange { start, end };
        ranges.ours = side_range(plan, block, MergeSource::B);
        ranges.theirs = side_range(plan, block, MergeSource::C);
    } else {
        ranges.ours = side_range(plan, block, MergeSource::A);
        ranges.theirs = side_range(plan, block, MergeSource::B);
    }
    return ranges;
}

}

void ConflictSession::rebuild_merge_plan(merge::MergeOptions const& options)
{
    if (strategy != ConflictResolverStrategy::FullTextResolver)
        return;
    auto ours_text = text_of(ours);
    auto theirs_text = text_of(theirs);
    if (!ours_text || !theirs_text || is_binary(base))
        return;
    auto base_text = text_of(base);
    std::optional<std::string_view> base_view;
    if (base_text)
        base_view = base_text->view();

    std::optional<merge::MergePlan> plan;
    std::optional<MergePlanFallbackReason> fallback;
    SharedString projection;
    if (merge::interactive_merge_plan_is_practical(base_view, *ours_text, *theirs_text, merge::InteractivePlanBudget {})) {
        plan = merge::build_merge_plan_shared(base_text, *ours_text, *theirs_text, options.diff_algorithm,
            options.refine_alignment, manual_alignments.entries);
        merge::MergeOptions render_options = options;
        render_options.conflict_style = plan->has_base() ? merge::ConflictStyle::Diff3 : merge::ConflictStyle::Merge;
        projection = SharedString(merge::render_merge_plan(*plan, render_options).text);
    } else {
        fallback = MergePlanFallbackReason::BudgetExceeded;
        auto current_text = current ? text_of(*current) : std::nullopt;
        bool current_has_conflict = false;
        if (current_text)
            for (auto const& segment : parse_conflict_marker_ranges(*current_text))
                current_has_conflict |= std::holds_alternative<ParsedConflictRanges>(segment);
        if (current_has_conflict) {
            projection = SharedString(std::string(current_text->view()));
        } else {
            auto label = [](std::optional<std::string> const& value, std::string_view fallback_label) {
                return value ? std::string_view(*value) : fallback_label;
            };
            projection = SharedString(conflict_output::render_unresolved_marker_block(
                { *ours_text, *theirs_text, base_view },
                { label(options.labels.local, "ours"), label(options.labels.remote, "theirs"),
                    label(options.labels.base, "base") }));
        }
    }

    merge_plan.reset();
    merge_plan_fallback = fallback;
    region_plan_blocks.clear();
    region_source_ranges.clear();
    marker_projection = projection;
    parse_regions_from_shared_text(projection);
    if (plan) {
        region_plan_blocks = plan->unresolved_blocks;
        region_source_ranges.clear();
        for (size_t index : region_plan_blocks)
            if (index < plan->blocks.size())
                region_source_ranges.push_back(block_source_ranges(*plan, plan->blocks[index]));
        merge_plan = std::move(plan);
    }
}

ConflictSession ConflictSession::from_stage_inputs_with_current(std::filesystem::path path, FileConflictKind kind,
    ConflictPayload base, ConflictPayload ours, ConflictPayload theirs, std::optional<ConflictPayload> current)
{
    auto session = with_payloads(std::move(path), kind, std::move(base), std::move(ours), std::move(theirs), std::move(current));
    session.rebuild_merge_plan(merge::MergeOptions {});
    auto current_text = session.current ? text_of(*session.current) : std::nullopt;
    if (!current_text || !session.merge_plan || session.merge_plan->unresolved_blocks.empty())
        return session;
    auto inferred = merge::infer_block_selections(*session.merge_plan, *current_text);
    if (!inferred)
        return session;
    auto& plan = *session.merge_plan;
    for (auto const& [index, selection] : *inferred) {
        if (!plan.has_base() && selection.contains(MergeSource::C))
            continue;
        if (index >= plan.blocks.size())
            continue;
        plan.blocks[index].manual_content.reset();
        plan.blocks[index].selection = selection;
    }
    plan.refresh_unresolved_blocks();
    for (auto const& pair : *inferred)
        session.sync_region_from_plan_block(pair.first);
    return session;
}

void ConflictSession::sync_region_from_plan_block(size_t block)
{
    auto it = std::find(region_plan_blocks.begin(), region_plan_blocks.end(), block);
    if (it == region_plan_blocks.end())
        return;
    size_t i = static_cast<size_t>(it - region_plan_blocks.begin());
    if (!merge_plan || block >= merge_plan->blocks.size() || i >= regions.size())
        return;
    auto const& selection = merge_plan->blocks[block].selection;
    if (selection.empty())
        regions[i].resolution = resolution::Unresolved {};
    else
        regions[i].resolution = resolution::Sources { selection };
}

std::optional<OrderedSelection> ConflictSession::as_selection(ConflictRegionResolution const& resolution) const
{
    bool const two_way_plan = merge_plan && !merge_plan->has_base();
    MergeSource const ours_source = two_way_plan ? MergeSource::A : MergeSource::B;
    MergeSource const theirs_source = two_way_plan ? MergeSource::B : MergeSource::C;
    return std::visit(
        [&](auto const& r) -> std::optional<OrderedSelection> {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, resolution::Unresolved>)
                return OrderedSelection {};
            else if constexpr (std::is_same_v<T, resolution::PickBase>)
                return two_way_plan ? std::nullopt : std::optional(OrderedSelection::from_sources({ MergeSource::A }));
            else if constexpr (std::is_same_v<T, resolution::PickOurs>)
                return OrderedSelection::from_sources({ ours_source });
            else if constexpr (std::is_same_v<T, resolution::PickTheirs>)
                return OrderedSelection::from_sources({ theirs_source });
            else if constexpr (std::is_same_v<T, resolution::PickBoth>)
                return OrderedSelection::from_sources({ ours_source, theirs_source });
            else if constexpr (std::is_same_v<T, resolution::Sources>)
                return r.selection;
            else
                return std::nullopt;
        },
        resolution);
}

void ConflictSession::sync_merge_plan_from_regions()
{
    if (!merge_plan)
        return;
    auto& plan = *merge_plan;
    bool changed = false;
    size_t const count = std::min(regions.size(), region_plan_blocks.size());
    for (size_t i = 0; i < count; ++i) {
        auto const& resolution = regions[i].resolution;
        size_t const k = region_plan_blocks[i];
        std::optional<std::string> text;
        if (auto const* manual = std::get_if<resolution::ManualEdit>(&resolution))
            text = manual->text;
        else if (auto const* automatic = std::get_if<resolution::AutoResolved>(&resolution))
            text = automatic->content;
        if (text) {
            if (k < plan.blocks.size()) {
                plan.blocks[k].selection = {};
                plan.blocks[k].manual_content = std::move(text);
                changed = true;
            }
            continue;
        }
        auto selection = as_selection(resolution);
        if (!selection || (!plan.has_base() && selection->contains(MergeSource::C)) || k >= plan.blocks.size())
            continue;
        plan.blocks[k].manual_content.reset();
        plan.blocks[k].selection = std::move(*selection);
        changed = true;
    }
    if (changed)
        plan.refresh_unresolved_blocks();
}

bool ConflictSession::replace_region_selection(size_t region, OrderedSelection selection)
{
    if (region >= regions.size())
        return false;
    ConflictRegionResolution next = selection.empty() ? ConflictRegionResolution { resolution::Unresolved {} }
                                                      : ConflictRegionResolution { resolution::Sources { selection } };
    if (merge_plan && !merge_plan->has_base() && selection.contains(MergeSource::C))
        return false;
    if (regions[region].resolution == next)
        return false;
    regions[region].resolution = std::move(next);
    if (merge_plan && region < region_plan_blocks.size() && region_plan_blocks[region] < merge_plan->blocks.size()) {
        auto& block = merge_plan->blocks[region_plan_blocks[region]];
        block.manual_content.reset();
        block.selection = std::move(selection);
        merge_plan->refresh_unresolved_blocks();
    }
    return true;
}

size_t ConflictSession::unsolved_count() const
{
    if (regions.empty())
        return strategy == ConflictResolverStrategy::BinarySidePick ? 1 : 0;
    size_t count = 0;
    for (auto const& region : regions)
        count += is_open(region.resolution);
    return count;
}

}
