#include "foundation/conflict_session/conflict_session.h"

#include "foundation/conflict_session/marker_parse.h"

#include <algorithm>

namespace foundation::conflict_session {

namespace {

ConflictResolverStrategy choose_strategy(FileConflictKind kind, ConflictPayload const& base, ConflictPayload const& ours,
    ConflictPayload const& theirs)
{
    if (kind == FileConflictKind::BothDeleted)
        return ConflictResolverStrategy::DecisionOnly;
    if (is_binary(base) || is_binary(ours) || is_binary(theirs))
        return ConflictResolverStrategy::BinarySidePick;
    switch (kind) {
    case FileConflictKind::AddedByUs:
    case FileConflictKind::DeletedByThem:
    case FileConflictKind::AddedByThem:
    case FileConflictKind::DeletedByUs:
        return ConflictResolverStrategy::TwoWayKeepDelete;
    default:
        return ConflictResolverStrategy::FullTextResolver;
    }
}

ConflictRegionText whole_text(ConflictPayload const& payload)
{
    if (auto text = text_of(payload)) {
        size_t size = text->size();
        return ConflictRegionText::shared(*text, 0, size);
    }
    return ConflictRegionText::owned("");
}

}

size_t region_line_count(std::string_view text)
{
    size_t count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n')
        ++count;
    return count;
}

namespace build {

std::optional<ConflictRegion> whole_file_region(ConflictResolverStrategy strategy, ConflictPayload const& base,
    ConflictPayload const& ours, ConflictPayload const& theirs)
{
    if (strategy != ConflictResolverStrategy::TwoWayKeepDelete && strategy != ConflictResolverStrategy::DecisionOnly)
        return std::nullopt;
    if (is_binary(base) || is_binary(ours) || is_binary(theirs))
        return std::nullopt;
    ConflictRegion region;
    if (is_text(base))
        region.base = whole_text(base);
    region.ours = whole_text(ours);
    region.theirs = whole_text(theirs);
    region.resolution = resolution::Unresolved {};
    return region;
}

}

ConflictSession ConflictSession::with_payloads(std::filesystem::path path, FileConflictKind kind, ConflictPayload base,
    ConflictPayload ours, ConflictPayload theirs, std::optional<ConflictPayload> current)
{
    ConflictSession session;
    session.strategy = choose_strategy(kind, base, ours, theirs);
    if (auto region = build::whole_file_region(session.strategy, base, ours, theirs))
        session.regions.push_back(std::move(*region));
    session.path = std::move(path);
    session.conflict_kind = kind;
    session.base = std::move(base);
    session.ours = std::move(ours);
    session.theirs = std::move(theirs);
    session.current = std::move(current);
    return session;
}

ConflictSession ConflictSession::from_merged_shared_text(std::filesystem::path path, FileConflictKind kind,
    ConflictPayload base, ConflictPayload ours, ConflictPayload theirs, SharedString merged)
{
    auto session = with_payloads(std::move(path), kind, std::move(base), std::move(ours), std::move(theirs),
        ConflictPayload { TextPayload { merged } });
    session.marker_projection = merged;
    session.parse_regions_from_shared_text(std::move(merged));
    return session;
}

void ConflictSession::parse_regions_from_shared_text(SharedString text)
{
    std::string_view const view = text.view();
    auto segments = parse_conflict_marker_ranges(view);
    std::vector<ConflictRegionSourceRanges> ranges;
    std::vector<ConflictRegion> parsed;
    size_t base_line = 0, ours_line = 0, theirs_line = 0;
    for (auto const& segment : segments) {
        if (auto const* plain = std::get_if<ParsedTextRange>(&segment)) {
            size_t n = region_line_count(plain->range.of(view));
            base_line += n;
            ours_line += n;
            theirs_line += n;
            continue;
        }
        auto const& conflict = std::get<ParsedConflictRanges>(segment);
        size_t b = conflict.base ? region_line_count(conflict.base->of(view)) : 0;
        size_t o = region_line_count(conflict.ours.of(view));
        size_t t = region_line_count(conflict.theirs.of(view));
        ConflictRegionSourceRanges entry;
        if (conflict.base)
            entry.base = LineRange { base_line, base_line + b };
        entry.ours = { ours_line, ours_line + o };
        entry.theirs = { theirs_line, theirs_line + t };
        ranges.push_back(entry);
        base_line += b;
        ours_line += o;
        theirs_line += t;

        ConflictRegion region;
        if (conflict.base)
            region.base = ConflictRegionText::shared(text, conflict.base->start, conflict.base->end);
        region.ours = ConflictRegionText::shared(text, conflict.ours.start, conflict.ours.end);
        region.theirs = ConflictRegionText::shared(text, conflict.theirs.start, conflict.theirs.end);
        region.resolution = resolution::Unresolved {};
        parsed.push_back(std::move(region));
    }
    region_source_ranges = std::move(ranges);
    regions = std::move(parsed);
    if (!merge_plan)
        region_plan_blocks.clear();
    if (regions.empty())
        if (auto region = build::whole_file_region(strategy, base, ours, theirs))
            regions.push_back(std::move(*region));
}

}
