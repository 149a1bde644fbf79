#include "foundation/conflict_session/autosolve.h"
#include "foundation/conflict_session/conflict_session.h"
#include "foundation/conflict_session/subchunk.h"

namespace foundation::conflict_session {

size_t ConflictSession::auto_resolve_safe_with_options(bool whitespace_rule)
{
    std::vector<std::optional<bool>> verdicts;
    for (size_t k : region_plan_blocks) {
        if (merge_plan && k < merge_plan->blocks.size())
            verdicts.push_back(merge_plan->blocks[k].whitespace_conflict);
        else
            verdicts.push_back(std::nullopt);
    }
    size_t settled = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        auto& region = regions[i];
        if (!is_open(region.resolution))
            continue;
        std::optional<std::pair<AutosolveRule, std::string>> result;
        if (whitespace_rule && i < verdicts.size() && verdicts[i])
            result = safe_rules(region, *verdicts[i]);
        else
            result = safe_auto_resolve(region, whitespace_rule);
        if (result) {
            region.resolution = auto_resolved(result->first, std::move(result->second));
            ++settled;
        }
    }
    return settled;
}

size_t ConflictSession::auto_resolve_pass2()
{
    size_t settled = 0;
    for (auto& region : regions) {
        if (!is_open(region.resolution) || !region.base)
            continue;
        if (auto merged = merged_by_subchunks(region.base->view(), region.ours.view(), region.theirs.view())) {
            region.resolution = auto_resolved(AutosolveRule::SubchunkFullyMerged, std::move(*merged));
            ++settled;
        }
    }
    return settled;
}

}
