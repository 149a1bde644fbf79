#include "foundation/conflict_session/region_edit.h"

namespace foundation::conflict_session {

void Markers::write(std::string& out, std::string_view ours, std::optional<std::string_view> base_text, std::string_view theirs) const
{
    out.append(open);
    out.append(ours);
    if (base_text && base) {
        out.append(*base);
        out.append(*base_text);
    }
    out.append(separator);
    out.append(theirs);
    out.append(close);
}

std::vector<MarkerBlock> blocks(std::string_view text)
{
    std::vector<MarkerBlock> out;
    for (auto const& segment : parse_conflict_marker_ranges(text)) {
        auto const* conflict = std::get_if<ParsedConflictRanges>(&segment);
        if (!conflict)
            continue;
        MarkerBlock block;
        auto slice = [&](size_t start, size_t end) { return text.substr(start, end - start); };
        block.markers.open = slice(conflict->block.start, conflict->ours.start);
        size_t separator_start = conflict->base ? conflict->base->end : conflict->ours.end;
        block.markers.separator = slice(separator_start, conflict->theirs.start);
        block.markers.close = slice(conflict->theirs.end, conflict->block.end);
        if (conflict->base) {
            block.markers.base = slice(conflict->ours.end, conflict->base->start);
            block.base_text = conflict->base->of(text);
        }
        block.ours = conflict->ours.of(text);
        block.theirs = conflict->theirs.of(text);
        block.range = conflict->block;
        out.push_back(block);
    }
    return out;
}

std::array<std::string_view, 3> three_parts(std::string_view text, size_t first, size_t second)
{
    auto after_lf = [&](size_t count) {
        if (count == 0)
            return size_t(0);
        size_t seen = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n' && ++seen == count)
                return i + 1;
        return text.size();
    };
    size_t c = after_lf(first);
    size_t d = std::max(after_lf(std::max(first, second)), c);
    return { text.substr(0, c), text.substr(c, d - c), text.substr(d) };
}

std::optional<std::pair<std::string, size_t>> split_conflict_region_text(std::string_view text, size_t index,
    ConflictRegionSplitBoundaries const& boundaries)
{
    auto all = blocks(text);
    if (index >= all.size())
        return std::nullopt;
    auto const& block = all[index];
    if (block.base_text.has_value() != boundaries.base.has_value())
        return std::nullopt;
    auto ours = three_parts(block.ours, boundaries.ours[0], boundaries.ours[1]);
    auto theirs = three_parts(block.theirs, boundaries.theirs[0], boundaries.theirs[1]);
    std::optional<std::array<std::string_view, 3>> base;
    if (block.base_text)
        base = three_parts(*block.base_text, (*boundaries.base)[0], (*boundaries.base)[1]);

    std::vector<size_t> taking;
    for (size_t k = 0; k < 3; ++k)
        if (!ours[k].empty() || !theirs[k].empty() || (base && !(*base)[k].empty()))
            taking.push_back(k);
    if (taking.size() < 2)
        return std::nullopt;

    std::string_view joint;
    if (!block.markers.close.ends_with('\n'))
        joint = block.markers.open.ends_with("\r\n") ? "\r\n" : "\n";

    std::string out(text.substr(0, block.range.start));
    bool first = true;
    for (size_t k : taking) {
        if (!first)
            out.append(joint);
        first = false;
        std::optional<std::string_view> base_part;
        if (base)
            base_part = (*base)[k];
        block.markers.write(out, ours[k], base_part, theirs[k]);
    }
    out.append(text.substr(block.range.end));
    return std::pair { std::move(out), taking.size() };
}

std::optional<std::pair<std::string, size_t>> join_conflict_regions_text(std::string_view text, size_t index)
{
    auto all = blocks(text);
    if (index + 1 >= all.size())
        return std::nullopt;
    auto const& q = all[index];
    auto const& r = all[index + 1];
    std::string_view gap = text.substr(q.range.end, r.range.start - q.range.end);

    size_t start = 0;
    while (start < gap.size()) {
        size_t lf = gap.find('\n', start);
        size_t end = lf == std::string_view::npos ? gap.size() : lf;
        std::string_view line = gap.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        for (char marker : { '<', '=', '>', '|' })
            if (is_marker_line(line, marker))
                return std::nullopt;
        start = lf == std::string_view::npos ? gap.size() : lf + 1;
    }

    std::optional<std::string> base;
    if (q.base_text || r.base_text)
        base = std::string(q.base_text.value_or("")) + std::string(gap) + std::string(r.base_text.value_or(""));
    Markers markers { q.markers.open, q.markers.separator, r.markers.close, q.markers.base ? q.markers.base : r.markers.base };

    std::string ours = std::string(q.ours) + std::string(gap) + std::string(r.ours);
    std::string theirs = std::string(q.theirs) + std::string(gap) + std::string(r.theirs);
    std::string out(text.substr(0, q.range.start));
    std::optional<std::string_view> base_view;
    if (base)
        base_view = *base;
    markers.write(out, ours, base_view, theirs);
    out.append(text.substr(r.range.end));
    return std::pair { std::move(out), size_t(1) };
}

}
