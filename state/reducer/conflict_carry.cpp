#include "state/reducer/conflict_carry.h"

#include "foundation/conflict_session/marker_parse.h"

namespace state::reducer::conflict {

namespace {

namespace cs = foundation::conflict_session;
namespace resolution = cs::resolution;
using foundation::merge::MergeSource;
using foundation::merge::OrderedSelection;

bool same_inputs(ConflictSession const& a, ConflictSession const& b)
{
    return a.conflict_kind == b.conflict_kind && a.strategy == b.strategy && a.base == b.base && a.ours == b.ours && a.theirs == b.theirs;
}

bool regions_match(cs::ConflictRegion const& old_region, cs::ConflictRegion const& new_region, bool reference_marker_only)
{
    if (old_region.ours != new_region.ours || old_region.theirs != new_region.theirs)
        return false;
    if (old_region.base && new_region.base)
        return *old_region.base == *new_region.base;
    if (!old_region.base)
        return !new_region.base || reference_marker_only;
    return false;
}

bool same_texts(cs::ConflictRegion const& a, cs::ConflictRegion const& b)
{
    return a.base == b.base && a.ours == b.ours && a.theirs == b.theirs;
}

// The decisions a provisional carry may move: picks and source lists, never texts.
bool is_pick(ConflictRegionResolution const& value)
{
    return std::holds_alternative<resolution::PickBase>(value) || std::holds_alternative<resolution::PickOurs>(value)
        || std::holds_alternative<resolution::PickTheirs>(value) || std::holds_alternative<resolution::PickBoth>(value)
        || std::holds_alternative<resolution::Sources>(value);
}

bool ranges_touch(cs::LineRange const& a, cs::LineRange const& b)
{
    if (!a.empty() && !b.empty())
        return a.start < b.end && b.start < a.end;
    return a.empty() && b.empty() && a.start == b.start;
}

// Only regions whose texts occur once among the new regions, and match exactly one old region, are
// carried this way, each from the first match after the last one taken, so that order is kept.
void carry_unique_regions(ConflictSession const& reference, ConflictSession& session, bool marker_only, bool has_base)
{
    auto const& old_regions = reference.regions;
    auto& new_regions = session.regions;
    size_t cursor = 0;
    for (size_t j = 0; j < new_regions.size(); ++j) {
        bool unique = true;
        for (size_t k = 0; k < new_regions.size() && unique; ++k)
            unique = k == j || !same_texts(new_regions[k], new_regions[j]);
        if (!unique)
            continue;
        size_t matches = 0;
        for (auto const& old_region : old_regions)
            matches += regions_match(old_region, new_regions[j], marker_only) ? 1 : 0;
        if (matches != 1)
            continue;
        for (size_t i = cursor; i < old_regions.size(); ++i) {
            if (regions_match(old_regions[i], new_regions[j], marker_only)) {
                new_regions[j].resolution = carried_resolution(old_regions[i], marker_only, has_base);
                cursor = i + 1;
                break;
            }
        }
    }
}

// The provisional carry needs the marker text to stand for exactly the new session's two sides,
// so that line numbers of the old regions mean the same lines in the new ones.
bool provisional_carry_applies(ConflictSession const& reference, ConflictSession const& session)
{
    if (!is_marker_only(reference) || reference.region_source_ranges.size() != reference.regions.size()
        || session.region_source_ranges.size() != session.regions.size() || !reference.marker_projection)
        return false;
    auto ours = cs::text_of(session.ours);
    auto theirs = cs::text_of(session.theirs);
    if (!ours || !theirs)
        return false;
    auto [old_ours, old_theirs] = cs::reconstruct_conflict_marker_sides(reference.marker_projection->view());
    return old_ours == ours->view() && old_theirs == theirs->view();
}

}

bool is_marker_only(ConflictSession const& session)
{
    return session.strategy == cs::ConflictResolverStrategy::FullTextResolver && cs::is_absent(session.base) && cs::is_absent(session.ours)
        && cs::is_absent(session.theirs);
}

ConflictRegionResolution carried_resolution(cs::ConflictRegion const& old_region, bool old_marker_only, bool new_has_base)
{
    ConflictRegionResolution carried = old_region.resolution;
    auto* sources = std::get_if<resolution::Sources>(&carried);
    if (!old_marker_only || !new_has_base || old_region.base || !sources)
        return carried;
    // Without a base A is ours and B theirs; with one they are B and C.
    OrderedSelection renumbered;
    for (MergeSource source : sources->selection.sources)
        renumbered.append(source == MergeSource::A ? MergeSource::B : MergeSource::C);
    sources->selection = std::move(renumbered);
    return carried;
}

std::vector<std::optional<ConflictRegionResolution>> carry_provisional_by_source_overlap(ConflictSession const& reference,
    std::vector<cs::ConflictRegionSourceRanges> const& new_ranges, bool new_has_base)
{
    std::vector<std::optional<ConflictRegionResolution>> carried;
    carried.reserve(new_ranges.size());
    for (auto const& ranges : new_ranges) {
        std::optional<ConflictRegionResolution> candidate;
        bool touched = false;
        bool agreed = true;
        for (size_t i = 0; i < reference.regions.size() && i < reference.region_source_ranges.size() && agreed; ++i) {
            auto const& old_ranges = reference.region_source_ranges[i];
            if (!ranges_touch(old_ranges.ours, ranges.ours) && !ranges_touch(old_ranges.theirs, ranges.theirs))
                continue;
            auto const& old_region = reference.regions[i];
            if (!is_pick(old_region.resolution)) {
                agreed = false;
                break;
            }
            ConflictRegionResolution resolution = carried_resolution(old_region, true, new_has_base);
            if (!touched) {
                touched = true;
                candidate = std::move(resolution);
            } else if (resolution != *candidate) {
                agreed = false;
            }
        }
        carried.push_back(touched && agreed ? std::move(candidate) : std::nullopt);
    }
    return carried;
}

void carry_decisions(ConflictSession const& reference, ConflictSession& session)
{
    if (same_inputs(reference, session) && reference.has_pending_structural_edits) {
        // The user split or joined regions of this very file: keep that structure as it was.
        session.regions = reference.regions;
        session.region_source_ranges = reference.region_source_ranges;
        session.merge_plan = reference.merge_plan;
        session.merge_plan_fallback = reference.merge_plan_fallback;
        session.region_plan_blocks = reference.region_plan_blocks;
        session.marker_projection = reference.marker_projection;
        session.has_pending_structural_edits = true;
        return;
    }
    bool marker_only = is_marker_only(reference);
    bool has_base = !cs::is_absent(session.base);
    auto const& old_regions = reference.regions;
    auto& new_regions = session.regions;
    bool positional = old_regions.size() == new_regions.size();
    for (size_t i = 0; i < new_regions.size() && positional; ++i)
        positional = regions_match(old_regions[i], new_regions[i], marker_only);
    if (positional) {
        for (size_t i = 0; i < new_regions.size(); ++i)
            new_regions[i].resolution = carried_resolution(old_regions[i], marker_only, has_base);
    } else {
        session.restore_plan_decisions_from(reference);
        carry_unique_regions(reference, session, marker_only, has_base);
        if (provisional_carry_applies(reference, session)) {
            auto provisional = carry_provisional_by_source_overlap(reference, session.region_source_ranges, has_base);
            for (size_t i = 0; i < new_regions.size() && i < provisional.size(); ++i) {
                if (provisional[i] && std::holds_alternative<resolution::Unresolved>(new_regions[i].resolution))
                    new_regions[i].resolution = std::move(*provisional[i]);
            }
        }
    }
    session.sync_merge_plan_from_regions();
}

}
