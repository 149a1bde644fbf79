#include "foundation/conflict_session/subchunk.h"

#include "foundation/file_diff/lines.h"
#include "foundation/file_diff/matching.h"
#include "foundation/util/text_utils.h"

#include <algorithm>

namespace foundation::conflict_session {

namespace {

using LineList = std::vector<std::string_view>;
constexpr size_t max_lines = 500;

/// One change of a side against the base: base lines [start, end) replaced by `lines`.
struct DiffHunk {
    LineList lines;
    size_t start = 0;
    size_t end = 0;
};

std::string joined(std::span<std::string_view const> lines, std::string_view line_ending)
{
    std::string text;
    for (auto line : lines) {
        text.append(line);
        text.append(line_ending);
    }
    return text;
}

std::vector<DiffHunk> changes(LineList const& base, LineList const& side)
{
    auto edits = file_diff::myers_edits(base, side);
    std::vector<DiffHunk> hunks;
    size_t counter = 0;
    size_t i = 0;
    while (i < edits.size()) {
        if (edits[i].kind == file_diff::LineEditKind::Equal) {
            ++counter;
            ++i;
            continue;
        }
        DiffHunk hunk;
        hunk.start = counter;
        while (i < edits.size() && edits[i].kind != file_diff::LineEditKind::Equal) {
            if (edits[i].kind == file_diff::LineEditKind::Insert)
                hunk.lines.push_back(edits[i].new_.value_or(std::string_view()));
            else
                ++counter;
            ++i;
        }
        hunk.end = counter;
        hunks.push_back(std::move(hunk));
    }
    return hunks;
}

std::vector<Subchunk> line_by_line(LineList const& base, LineList const& ours, LineList const& theirs, std::string_view le)
{
    auto classify = [&](size_t i) {
        bool o_same = ours[i] == base[i], t_same = theirs[i] == base[i];
        if (o_same && t_same)
            return 0;
        if (t_same)
            return 1;
        if (o_same)
            return 2;
        return ours[i] == theirs[i] ? 3 : 4;
    };
    std::vector<Subchunk> out;
    size_t i = 0;
    while (i < base.size()) {
        int cls = classify(i);
        size_t j = i + 1;
        while (j < base.size() && classify(j) == cls)
            ++j;
        auto span_of = [&](LineList const& lines) { return std::span(lines).subspan(i, j - i); };
        switch (cls) {
        case 0: out.push_back(subchunk_kind::Resolved { joined(span_of(base), le) }); break;
        case 1: out.push_back(subchunk_kind::Resolved { joined(span_of(ours), le) }); break;
        case 2: out.push_back(subchunk_kind::Resolved { joined(span_of(theirs), le) }); break;
        case 3: out.push_back(subchunk_kind::Resolved { joined(span_of(ours), le) }); break;
        default:
            out.push_back(subchunk_kind::Conflict { joined(span_of(base), le), joined(span_of(ours), le), joined(span_of(theirs), le) });
        }
        i = j;
    }
    return out;
}

// One side's text over base lines [lo, hi) with that side's hunks applied.
std::string side_text(LineList const& base, std::span<DiffHunk const> hunks, size_t lo, size_t hi, std::string_view le)
{
    size_t const limit = std::min(hi, base.size());
    size_t cursor = std::min(lo, limit);
    LineList lines;
    for (auto const& hunk : hunks) {
        size_t start = std::clamp(hunk.start, cursor, std::max(cursor, limit));
        lines.insert(lines.end(), base.begin() + static_cast<ptrdiff_t>(cursor), base.begin() + static_cast<ptrdiff_t>(start));
        lines.insert(lines.end(), hunk.lines.begin(), hunk.lines.end());
        if (hunk.end >= cursor)
            cursor = std::min(hunk.end, limit);
    }
    if (cursor < limit)
        lines.insert(lines.end(), base.begin() + static_cast<ptrdiff_t>(cursor), base.begin() + static_cast<ptrdiff_t>(limit));
    return joined(lines, le);
}

std::vector<Subchunk> hunk_by_hunk(LineList const& base, LineList const& ours, LineList const& theirs, std::string_view le)
{
    auto ours_hunks = changes(base, ours);
    auto theirs_hunks = changes(base, theirs);
    std::vector<Subchunk> out;
    size_t pos = 0, oi = 0, ti = 0;
    while (true) {
        size_t next;
        if (oi < ours_hunks.size()) {
            next = ours_hunks[oi].start;
            if (ti < theirs_hunks.size() && theirs_hunks[ti].start <= next)
                next = theirs_hunks[ti].start;
        } else if (ti < theirs_hunks.size()) {
            next = theirs_hunks[ti].start;
        } else {
            if (pos < base.size())
                out.push_back(subchunk_kind::Resolved { joined(std::span(base).subspan(pos), le) });
            break;
        }
        if (pos < base.size() && pos < next) {
            size_t upto = std::min(next, base.size());
            out.push_back(subchunk_kind::Resolved { joined(std::span(base).subspan(pos, upto - pos), le) });
            pos = upto;
        }
        size_t hi = pos;
        size_t o_from = oi, t_from = ti;
        if (oi < ours_hunks.size() && ours_hunks[oi].start == next)
            hi = std::max(hi, ours_hunks[oi++].end);
        if (ti < theirs_hunks.size() && theirs_hunks[ti].start == next)
            hi = std::max(hi, theirs_hunks[ti++].end);
        bool took = true;
        while (took) {
            took = false;
            while (oi < ours_hunks.size() && ours_hunks[oi].start < hi) {
                hi = std::max(hi, ours_hunks[oi++].end);
                took = true;
            }
            while (ti < theirs_hunks.size() && theirs_hunks[ti].start < hi) {
                hi = std::max(hi, theirs_hunks[ti++].end);
                took = true;
            }
        }
        auto ours_group = std::span(ours_hunks).subspan(o_from, oi - o_from);
        auto theirs_group = std::span(theirs_hunks).subspan(t_from, ti - t_from);
        if (theirs_group.empty()) {
            out.push_back(subchunk_kind::Resolved { side_text(base, ours_group, pos, hi, le) });
        } else if (ours_group.empty()) {
            out.push_back(subchunk_kind::Resolved { side_text(base, theirs_group, pos, hi, le) });
        } else {
            size_t upto = std::min(hi, base.size());
            std::string base_text = joined(std::span(base).subspan(std::min(pos, upto), upto - std::min(pos, upto)), le);
            std::string ours_text = side_text(base, ours_group, pos, hi, le);
            std::string theirs_text = side_text(base, theirs_group, pos, hi, le);
            if (ours_text == theirs_text) {
                out.push_back(subchunk_kind::Resolved { std::move(ours_text) });
            } else {
                auto b = file_diff::split_lines(base_text);
                auto o = file_diff::split_lines(ours_text);
                auto t = file_diff::split_lines(theirs_text);
                if (b.size() == o.size() && o.size() == t.size()) {
                    auto parts = line_by_line(b, o, t, le);
                    out.insert(out.end(), parts.begin(), parts.end());
                } else {
                    out.push_back(subchunk_kind::Conflict { std::move(base_text), std::move(ours_text), std::move(theirs_text) });
                }
            }
        }
        pos = hi;
    }
    return out;
}

}

std::optional<std::vector<Subchunk>> split_conflict_into_subchunks(std::string_view base, std::string_view ours,
    std::string_view theirs)
{
    if (ours == theirs || ours == base || theirs == base)
        return std::nullopt;
    auto b = file_diff::split_lines(base);
    auto o = file_diff::split_lines(ours);
    auto t = file_diff::split_lines(theirs);
    if (b.size() > max_lines || o.size() > max_lines || t.size() > max_lines)
        return std::nullopt;
    uint64_t crlf = 0, lone_lf = 0;
    for (auto text : { base, ours, theirs }) {
        auto counts = text_utils::count_line_endings(text);
        crlf += counts.crlf;
        lone_lf += counts.lf;
    }
    std::string_view le = crlf > lone_lf ? "\r\n" : "\n";
    std::vector<Subchunk> parts = b.size() == o.size() && o.size() == t.size() ? line_by_line(b, o, t, le)
                                                                              : hunk_by_hunk(b, o, t, le);
    if (std::none_of(parts.begin(), parts.end(), [](Subchunk const& s) { return std::holds_alternative<subchunk_kind::Resolved>(s); }))
        return std::nullopt;
    return parts;
}

std::optional<std::string> merged_by_subchunks(std::string_view base, std::string_view ours, std::string_view theirs)
{
    auto parts = split_conflict_into_subchunks(base, ours, theirs);
    if (!parts)
        return std::nullopt;
    std::string merged;
    for (auto const& part : *parts) {
        auto const* resolved = std::get_if<subchunk_kind::Resolved>(&part);
        if (!resolved)
            return std::nullopt;
        merged += resolved->text;
    }
    return merged;
}

}
