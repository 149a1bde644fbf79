#include "foundation/conflict_session/conflict_session.h"

#include <unordered_map>

namespace foundation::conflict_session {

namespace {

std::unordered_map<uint64_t, size_t> count_of(std::vector<uint64_t> const& prints)
{
    std::unordered_map<uint64_t, size_t> counts;
    for (uint64_t print : prints)
        ++counts[print];
    return counts;
}

// Whether every end of p is at most q's start and one strictly less.
bool precedes(merge::ManualAlignment const& p, merge::ManualAlignment const& q)
{
    return p.base.end <= q.base.start && p.local.end <= q.local.start && p.remote.end <= q.remote.start
        && (p.base.end < q.base.start || p.local.end < q.local.start || p.remote.end < q.remote.start);
}

}

void ConflictSession::restore_plan_decisions_from(ConflictSession const& earlier)
{
    if (!merge_plan || !earlier.merge_plan)
        return;
    auto& nb = merge_plan->blocks;
    auto const& ob = earlier.merge_plan->blocks;

    std::vector<uint64_t> old_prints, new_prints;
    for (auto const& block : ob)
        old_prints.push_back(block.id.fingerprint);
    for (auto const& block : nb)
        new_prints.push_back(block.id.fingerprint);
    if (old_prints == new_prints) {
        for (size_t i = 0; i < nb.size(); ++i) {
            nb[i].selection = ob[i].selection;
            nb[i].manual_content = ob[i].manual_content;
        }
    } else {
        auto old_counts = count_of(old_prints);
        auto new_counts = count_of(new_prints);
        std::unordered_map<uint64_t, size_t> old_index;
        for (size_t i = 0; i < ob.size(); ++i)
            old_index[old_prints[i]] = i;
        for (auto& block : nb) {
            uint64_t print = block.id.fingerprint;
            if (new_counts[print] != 1 || old_counts[print] != 1)
                continue;
            auto const& source = ob[old_index[print]];
            block.selection = source.selection;
            block.manual_content = source.manual_content;
        }
    }
    merge_plan->refresh_unresolved_blocks();

    std::vector<std::pair<uint64_t, ConflictRegionResolution>> pairs;
    size_t const earlier_count = std::min(earlier.regions.size(), earlier.region_plan_blocks.size());
    for (size_t i = 0; i < earlier_count; ++i) {
        size_t k = earlier.region_plan_blocks[i];
        if (k < ob.size())
            pairs.push_back({ ob[k].id.fingerprint, earlier.regions[i].resolution });
    }
    std::vector<uint64_t> current;
    for (size_t k : region_plan_blocks)
        if (k < nb.size())
            current.push_back(nb[k].id.fingerprint);

    bool same_shape = regions.size() == pairs.size() && pairs.size() == current.size();
    for (size_t i = 0; same_shape && i < pairs.size(); ++i)
        same_shape = pairs[i].first == current[i];
    if (same_shape) {
        for (size_t i = 0; i < regions.size(); ++i)
            regions[i].resolution = pairs[i].second;
    } else {
        std::vector<uint64_t> pair_prints;
        for (auto const& pair : pairs)
            pair_prints.push_back(pair.first);
        auto pair_counts = count_of(pair_prints);
        auto current_counts = count_of(current);
        std::unordered_map<uint64_t, ConflictRegionResolution const*> kept;
        for (auto const& pair : pairs)
            if (pair_counts[pair.first] == 1)
                kept[pair.first] = &pair.second;
        for (size_t i = 0; i < regions.size() && i < current.size(); ++i) {
            auto it = kept.find(current[i]);
            if (current_counts[current[i]] == 1 && it != kept.end())
                regions[i].resolution = *it->second;
            else
                regions[i].resolution = resolution::Unresolved {};
        }
    }
    sync_merge_plan_from_regions();
}

void ConflictSession::replan_with(merge::ManualAlignmentList alignments, merge::MergeOptions const& options)
{
    ConflictSession const earlier = *this;
    manual_alignments = std::move(alignments);
    has_pending_structural_edits = false;
    rebuild_merge_plan(options);
    restore_plan_decisions_from(earlier);
}

bool ConflictSession::add_manual_alignment(merge::ManualAlignment alignment, merge::MergeOptions const& options)
{
    if (alignment.base.empty() && alignment.local.empty() && alignment.remote.empty())
        return false;
    auto const& entries = manual_alignments.entries;
    size_t p = 0;
    while (p < entries.size() && precedes(entries[p], alignment))
        ++p;
    for (size_t i = p; i < entries.size(); ++i)
        if (!precedes(alignment, entries[i]))
            return false;
    merge::ManualAlignmentList list = manual_alignments;
    list.entries.insert(list.entries.begin() + static_cast<ptrdiff_t>(p), alignment);
    replan_with(std::move(list), options);
    return true;
}

}
