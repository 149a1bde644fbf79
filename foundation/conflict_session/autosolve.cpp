#include "foundation/conflict_session/autosolve.h"

#include "foundation/conflict_session/marker_parse.h"
#include "foundation/conflict_session/subchunk.h"
#include "foundation/merge/plan/align/cells.h"
#include "foundation/merge/render.h"

namespace foundation::conflict_session {

ConflictRegionResolution auto_resolved(AutosolveRule rule, std::string content)
{
    return resolution::AutoResolved { rule, confidence_of(rule), std::move(content) };
}

std::optional<std::pair<AutosolveRule, std::string>> safe_rules(ConflictRegion const& region, bool whitespace_equal)
{
    std::string_view ours = region.ours.view();
    std::string_view theirs = region.theirs.view();
    if (ours == theirs)
        return std::pair { AutosolveRule::IdenticalSides, std::string(ours) };
    if (region.base) {
        std::string_view base = region.base->view();
        if (base == ours)
            return std::pair { AutosolveRule::OnlyTheirsChanged, std::string(theirs) };
        if (base == theirs)
            return std::pair { AutosolveRule::OnlyOursChanged, std::string(ours) };
    }
    if (whitespace_equal)
        return std::pair { AutosolveRule::WhitespaceOnly, std::string(ours) };
    return std::nullopt;
}

std::optional<std::pair<AutosolveRule, std::string>> safe_auto_resolve(ConflictRegion const& region, bool whitespace_rule)
{
    bool whitespace_equal = false;
    if (whitespace_rule && region.ours.view() != region.theirs.view())
        whitespace_equal = merge::align::equal_without_whitespace(region.ours.view(), region.theirs.view());
    return safe_rules(region, whitespace_equal);
}

std::optional<std::pair<AutosolveRule, std::string>> regex_auto_resolve(ConflictRegion const& region,
    std::vector<CompiledRegexAutosolvePattern> const& patterns)
{
    std::string_view ours = region.ours.view();
    std::string_view theirs = region.theirs.view();
    if (ours == theirs)
        return std::nullopt;
    if (region.base && (region.base->view() == ours || region.base->view() == theirs))
        return std::nullopt;
    std::string normalized_ours = normalized(ours, patterns);
    std::string normalized_theirs = normalized(theirs, patterns);
    if (normalized_ours == normalized_theirs)
        return std::pair { AutosolveRule::RegexEquivalentSides, std::string(ours) };
    if (region.base) {
        std::string normalized_base = normalized(region.base->view(), patterns);
        if (normalized_base == normalized_ours)
            return std::pair { AutosolveRule::RegexOnlyTheirsChanged, std::string(theirs) };
        if (normalized_base == normalized_theirs)
            return std::pair { AutosolveRule::RegexOnlyOursChanged, std::string(ours) };
    }
    return std::nullopt;
}

size_t auto_resolve_regex(std::vector<ConflictRegion>& regions, RegexAutosolveOptions const& options)
{
    auto patterns = compile_regex_patterns(options);
    if (!patterns)
        return 0;
    size_t settled = 0;
    for (auto& region : regions) {
        if (!is_open(region.resolution))
            continue;
        if (auto result = regex_auto_resolve(region, *patterns)) {
            region.resolution = auto_resolved(result->first, std::move(result->second));
            ++settled;
        }
    }
    return settled;
}

std::optional<std::string> try_autosolve_merge_plan(merge::MergePlan const& original, merge::MergeOptions const& options)
{
    merge::MergePlan plan = original;
    merge::MergeSource const local = plan.has_base() ? merge::MergeSource::B : merge::MergeSource::A;
    std::vector<size_t> whitespace_blocks;
    for (size_t index : plan.unresolved_blocks)
        if (index < plan.blocks.size() && plan.blocks[index].whitespace_conflict)
            whitespace_blocks.push_back(index);
    for (size_t index : whitespace_blocks) {
        plan.blocks[index].manual_content.reset();
        plan.blocks[index].selection = merge::OrderedSelection::from_sources({ local });
        plan.refresh_unresolved_blocks();
    }
    auto rendered = merge::render_merge_plan(plan, options);
    if (rendered.conflict_count == 0)
        return std::move(rendered.text);

    std::string_view const text = rendered.text;
    std::string result;
    result.reserve(text.size());
    for (auto const& segment : parse_conflict_marker_ranges(text)) {
        if (auto const* plain = std::get_if<ParsedTextRange>(&segment)) {
            result.append(plain->range.of(text));
            continue;
        }
        auto const& conflict = std::get<ParsedConflictRanges>(segment);
        std::string_view ours = conflict.ours.of(text);
        std::string_view theirs = conflict.theirs.of(text);
        if (ours == theirs) {
            result.append(ours);
            continue;
        }
        if (!conflict.base)
            return std::nullopt;
        std::string_view base = conflict.base->of(text);
        if (ours == base) {
            result.append(theirs);
        } else if (theirs == base) {
            result.append(ours);
        } else if (auto merged = merged_by_subchunks(base, ours, theirs)) {
            result.append(*merged);
        } else {
            return std::nullopt;
        }
    }
    return result;
}

}
