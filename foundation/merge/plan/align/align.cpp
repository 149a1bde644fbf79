#include "foundation/merge/plan/align/align.h"

#include "foundation/merge/plan/align/trim.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace foundation::merge::align {

using file_diff::DiffAlgorithm;
using file_diff::LineEditKind;

namespace {

// Whitespace-free copies of lines in one buffer, with views into it.
struct NormalizedLines {
    std::string buffer;
    std::vector<std::string_view> views;

    explicit NormalizedLines(std::span<std::string_view const> lines)
    {
        size_t total = 0;
        for (auto line : lines)
            total += line.size();
        buffer.reserve(total);
        std::vector<size_t> ends;
        ends.reserve(lines.size());
        for (auto line : lines) {
            append_without_whitespace(buffer, line);
            ends.push_back(buffer.size());
        }
        views.reserve(lines.size());
        size_t start = 0;
        for (size_t end : ends) {
            views.push_back(std::string_view(buffer).substr(start, end - start));
            start = end;
        }
    }
};

using LineSpan = std::span<std::string_view const>;

// The hunks of two sides whose whitespace-free forms the caller already made
// (they must line up with the raw lines).
std::vector<Hunk> hunks_of(LineSpan old_lines, LineSpan new_lines, LineSpan old_normalized, LineSpan new_normalized,
    DiffAlgorithm algorithm)
{
    size_t p = file_diff::common_prefix(old_lines, new_lines);
    size_t s = file_diff::common_suffix(old_lines, new_lines, p);
    std::vector<Hunk> hunks;
    if (p > 0)
        hunks.push_back({ p, 0, 0 });
    size_t const old_middle = old_lines.size() - p - s;
    size_t const new_middle = new_lines.size() - p - s;
    if (old_middle || new_middle) {
        auto old_views = old_normalized.subspan(p, old_middle);
        auto new_views = new_normalized.subspan(p, new_middle);
        std::vector<file_diff::LineEdit> edits;
        if (algorithm == DiffAlgorithm::Histogram) {
            edits.reserve(std::max(old_views.size(), new_views.size()));
            file_diff::histogram(old_views, new_views, 0, edits);
        } else {
            edits = file_diff::myers_edits(old_views, new_views);
        }
        size_t e = 0, d = 0, i = 0;
        for (auto const& edit : edits) {
            switch (edit.kind) {
            case LineEditKind::Equal:
                if (d || i) {
                    hunks.push_back({ e, d, i });
                    e = 0;
                }
                ++e;
                d = i = 0;
                break;
            case LineEditKind::Delete: ++d; break;
            case LineEditKind::Insert: ++i; break;
            }
        }
        if (e || d || i)
            hunks.push_back({ e, d, i });
    }
    if (s > 0)
        hunks.push_back({ s, 0, 0 });
    return hunks;
}

std::vector<std::vector<Hunk>> hunks_per_window(LineSpan old_lines, LineSpan new_lines, LineSpan old_normalized,
    LineSpan new_normalized, DiffAlgorithm algorithm, std::vector<Window> const& windows)
{
    std::vector<std::vector<Hunk>> result;
    if (windows.empty()) {
        result.push_back(hunks_of(old_lines, new_lines, old_normalized, new_normalized, algorithm));
        return result;
    }
    for (auto const& window : windows) {
        auto o = [&](LineSpan lines) { return lines.subspan(window.old_range.start, window.old_range.size()); };
        auto n = [&](LineSpan lines) { return lines.subspan(window.new_range.start, window.new_range.size()); };
        result.push_back(hunks_of(o(old_lines), n(new_lines), o(old_normalized), n(new_normalized), algorithm));
    }
    return result;
}

}

std::vector<Hunk> diff_hunks(std::span<std::string_view const> old_lines, std::span<std::string_view const> new_lines,
    DiffAlgorithm algorithm)
{
    size_t p = file_diff::common_prefix(old_lines, new_lines);
    size_t s = file_diff::common_suffix(old_lines, new_lines, p);
    // Only the middles get whitespace-free copies; the prefix and suffix are matched as they are.
    NormalizedLines old_middle(old_lines.subspan(p, old_lines.size() - p - s));
    NormalizedLines new_middle(new_lines.subspan(p, new_lines.size() - p - s));
    std::vector<std::string_view> old_normalized(old_lines.begin(), old_lines.end());
    std::vector<std::string_view> new_normalized(new_lines.begin(), new_lines.end());
    std::copy(old_middle.views.begin(), old_middle.views.end(), old_normalized.begin() + static_cast<ptrdiff_t>(p));
    std::copy(new_middle.views.begin(), new_middle.views.end(), new_normalized.begin() + static_cast<ptrdiff_t>(p));
    return hunks_of(old_lines, new_lines, old_normalized, new_normalized, algorithm);
}

std::vector<std::vector<Hunk>> diff_each_window(std::span<std::string_view const> old_lines,
    std::span<std::string_view const> new_lines, DiffAlgorithm algorithm, std::vector<Window> const& windows)
{
    std::vector<std::vector<Hunk>> result;
    if (windows.empty()) {
        result.push_back(diff_hunks(old_lines, new_lines, algorithm));
        return result;
    }
    for (auto const& window : windows) {
        result.push_back(diff_hunks(old_lines.subspan(window.old_range.start, window.old_range.size()),
            new_lines.subspan(window.new_range.start, window.new_range.size()), algorithm));
    }
    return result;
}

namespace {

LineRange range_of(ManualAlignment const& alignment, MergeSource side, bool has_base)
{
    if (has_base) {
        switch (side) {
        case MergeSource::A: return alignment.base;
        case MergeSource::B: return alignment.local;
        case MergeSource::C: return alignment.remote;
        }
    }
    switch (side) {
    case MergeSource::A: return alignment.local;
    case MergeSource::B: return alignment.remote;
    case MergeSource::C: return {};
    }
    return {};
}

}

std::vector<Window> windows_of(MergeSource x, MergeSource y, Lines const& lines, bool has_base,
    std::span<ManualAlignment const> alignments)
{
    size_t const count_x = lines.of(x).size();
    size_t const count_y = lines.of(y).size();
    size_t prev_x = 0, prev_y = 0;
    std::vector<Window> windows;
    for (auto const& alignment : alignments) {
        LineRange rx = range_of(alignment, x, has_base);
        LineRange ry = range_of(alignment, y, has_base);
        // Reversed ranges would make windows overlap; the session never makes them.
        if (rx.start > rx.end || ry.start > ry.end)
            continue;
        if (rx.end > count_x || ry.end > count_y || rx.start < prev_x || ry.start < prev_y)
            continue;
        if (rx.start > prev_x || ry.start > prev_y)
            windows.push_back({ { prev_x, rx.start }, { prev_y, ry.start } });
        prev_x = rx.end;
        prev_y = ry.end;
        if (!rx.empty() || !ry.empty())
            windows.push_back({ rx, ry });
    }
    if (!windows.empty() && (prev_x < count_x || prev_y < count_y))
        windows.push_back({ { prev_x, count_x }, { prev_y, count_y } });
    return windows;
}

std::vector<std::pair<size_t, size_t>> exact_base_matches(std::vector<AlignedRow> const& rows, MergeSource side)
{
    std::vector<std::pair<size_t, size_t>> matches;
    for (auto const& row : rows) {
        if (!row.a)
            continue;
        if (side == MergeSource::A)
            matches.push_back({ *row.a, *row.a });
        else if (side == MergeSource::B && row.b && row.equal_ab)
            matches.push_back({ *row.a, *row.b });
        else if (side == MergeSource::C && row.c && row.equal_ac)
            matches.push_back({ *row.a, *row.c });
    }
    // Rows keep every side ascending, so the pairs usually come sorted already.
    if (!std::is_sorted(matches.begin(), matches.end()))
        std::sort(matches.begin(), matches.end());
    matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
    return matches;
}

namespace {

constexpr size_t none = SIZE_MAX;

struct Link {
    AlignedRow row;
    size_t prev = none;
    size_t next = none;
};

// Rows as a linked list inside one array, so rows can be inserted in the
// middle while cursors walk forward; link indices never change.
struct RowChain {
    size_t head = none;
    size_t tail = none;
    std::vector<Link> links;

    size_t append(AlignedRow row)
    {
        size_t index = links.size();
        links.push_back({ std::move(row), tail, none });
        if (tail == none)
            head = index;
        else
            links[tail].next = index;
        tail = index;
        return index;
    }
    size_t insert(size_t before, AlignedRow row)
    {
        size_t index = links.size();
        size_t prev = links[before].prev;
        links.push_back({ std::move(row), prev, before });
        if (prev == none)
            head = index;
        else
            links[prev].next = index;
        links[before].prev = index;
        return index;
    }
    std::vector<AlignedRow> rows() const
    {
        std::vector<AlignedRow> out;
        for (size_t at = head; at != none; at = links[at].next)
            out.push_back(links[at].row);
        return out;
    }
    void refresh_all(Lines const& lines)
    {
        for (auto& link : links)
            lines.refresh(link.row);
    }
    size_t find_from(size_t from, MergeSource side, size_t line) const
    {
        for (size_t at = from; at != none; at = links[at].next)
            if (links[at].row.cell(side) == line)
                return at;
        return none;
    }
    // Whether `later` is `earlier` or comes after it.
    bool reaches(size_t earlier, size_t later) const
    {
        for (size_t at = earlier; at != none; at = links[at].next)
            if (at == later)
                return true;
        return false;
    }
};

// Each side's whitespace-free lines, made once per alignment and shared by its pairwise diffs.
class NormalizedSides {
public:
    explicit NormalizedSides(Lines const& lines)
        : m_lines(lines)
    {
    }
    LineSpan of(MergeSource side)
    {
        auto& slot = m_sides[static_cast<size_t>(side)];
        if (!slot)
            slot.emplace(m_lines.of(side));
        return slot->views;
    }

private:
    Lines const& m_lines;
    std::array<std::optional<NormalizedLines>, 3> m_sides;
};

std::vector<std::vector<Hunk>> pairwise_hunks(MergeSource x, MergeSource y, Lines const& lines, NormalizedSides& normalized,
    bool has_base, DiffAlgorithm algorithm, std::span<ManualAlignment const> alignments)
{
    auto windows = windows_of(x, y, lines, has_base, alignments);
    return hunks_per_window(lines.of(x), lines.of(y), normalized.of(x), normalized.of(y), algorithm, windows);
}

std::vector<Hunk> joined_hunks(MergeSource x, MergeSource y, Lines const& lines, NormalizedSides& normalized, bool has_base,
    DiffAlgorithm algorithm, std::span<ManualAlignment const> alignments)
{
    std::vector<Hunk> joined;
    for (auto& list : pairwise_hunks(x, y, lines, normalized, has_base, algorithm, alignments))
        joined.insert(joined.end(), list.begin(), list.end());
    return joined;
}

AlignedRow row_with(std::optional<size_t> a, std::optional<size_t> b, std::optional<size_t> c)
{
    AlignedRow row;
    row.a = a;
    row.b = b;
    row.c = c;
    return row;
}

[[noreturn]] void missing_base_line()
{
    std::fputs("every A line is in the A\u2194B rows\n", stderr);
    std::abort();
}

void pull_forward(RowChain& chain, MergeSource side, size_t target, size_t source, size_t line, std::vector<size_t>& touched)
{
    std::vector<size_t> path;
    for (size_t at = target; at != none && at != source; at = chain.links[at].next)
        path.push_back(at);
    bool any = std::any_of(path.begin(), path.end(), [&](size_t at) { return chain.links[at].row.cell(side).has_value(); });
    if (any) {
        std::optional<size_t> carry_until;
        for (size_t k = 0; k < path.size(); ++k) {
            auto const& row = chain.links[path[k]].row;
            bool agrees = side == MergeSource::B ? row.whitespace_equal_ab : row.whitespace_equal_ac;
            if (agrees)
                carry_until = k;
        }
        for (size_t k = 0; k < path.size(); ++k) {
            size_t at = path[k];
            bool carrying = carry_until && k <= *carry_until;
            auto& row = chain.links[at].row;
            if (row.cell(side) || (carrying && row.a)) {
                AlignedRow moved;
                moved.cell(side) = row.cell(side);
                row.cell(side).reset();
                if (carrying) {
                    moved.a = row.a;
                    row.a.reset();
                }
                size_t fresh = chain.insert(target, std::move(moved));
                touched.push_back(at);
                touched.push_back(fresh);
            }
        }
    }
    chain.links[source].row.cell(side).reset();
    chain.links[target].row.cell(side) = line;
    touched.push_back(source);
    touched.push_back(target);
}

std::optional<std::vector<AlignedRow>> refine_rows(std::vector<AlignedRow> const& first_rows, Lines const& lines,
    NormalizedSides& normalized, DiffAlgorithm algorithm, std::span<ManualAlignment const> alignments, BoundaryLists const& boundaries)
{
    RowChain chain;
    for (auto const& row : first_rows)
        chain.append(row);
    auto hunks = joined_hunks(MergeSource::B, MergeSource::C, lines, normalized, true, algorithm, alignments);
    size_t cursor_b = chain.head, cursor_c = chain.head;
    size_t b = 0, c = 0;
    std::vector<size_t> touched;
    for (auto const& hunk : hunks) {
        for (size_t k = 0; k < hunk.equal; ++k) {
            if (cursor_b == none || cursor_c == none)
                return std::nullopt;
            size_t link_b = chain.find_from(cursor_b, MergeSource::B, b);
            size_t link_c = chain.find_from(cursor_c, MergeSource::C, c);
            if (link_b == none || link_c == none)
                return std::nullopt;
            if (link_b != link_c) {
                touched.clear();
                if (chain.reaches(link_c, link_b)) {
                    if (!chain.links[link_b].row.whitespace_equal_ab)
                        pull_forward(chain, MergeSource::B, link_c, link_b, b, touched);
                } else {
                    if (!chain.links[link_c].row.whitespace_equal_ac)
                        pull_forward(chain, MergeSource::C, link_b, link_c, c, touched);
                }
                std::sort(touched.begin(), touched.end());
                touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
                for (size_t at : touched)
                    lines.refresh(chain.links[at].row);
            }
            cursor_b = chain.links[link_b].next;
            cursor_c = chain.links[link_c].next;
            ++b;
            ++c;
        }
        for (size_t k = 0; k < hunk.old_only; ++k) {
            if (cursor_b == none)
                return std::nullopt;
            size_t link = chain.find_from(cursor_b, MergeSource::B, b);
            if (link == none)
                return std::nullopt;
            if (link == cursor_b || chain.links[link].row.whitespace_equal_ab) {
                cursor_b = chain.links[link].next;
            } else {
                chain.links[link].row.b.reset();
                size_t was_cursor = cursor_b;
                chain.insert(cursor_b, row_with(std::nullopt, b, std::nullopt));
                cursor_b = chain.links[was_cursor].next;
            }
            ++b;
        }
        c += hunk.new_only;
    }
    // Compaction refreshes every row before it reads a flag.
    return compact(chain.rows(), lines, boundaries);
}

bool refined_rows_acceptable(std::vector<AlignedRow> const& first, std::vector<AlignedRow> const& refined,
    Lines const& lines, std::span<ManualAlignment const> alignments)
{
    if (refined.empty()) {
        if (!(lines.a.empty() && lines.b.empty() && lines.c.empty()))
            return false;
    } else if (!covers_every_line_in_order(refined, lines)) {
        return false;
    }
    for (MergeSource side : { MergeSource::B, MergeSource::C }) {
        auto before = exact_base_matches(first, side);
        auto after = exact_base_matches(refined, side);
        if (!std::includes(after.begin(), after.end(), before.begin(), before.end()))
            return false;
    }
    for (auto const& alignment : alignments) {
        std::optional<size_t> shared_row;
        std::pair<MergeSource, LineRange> const ranges[] = {
            { MergeSource::A, alignment.base },
            { MergeSource::B, alignment.local },
            { MergeSource::C, alignment.remote },
        };
        for (auto const& [side, range] : ranges) {
            if (range.empty())
                continue;
            std::optional<size_t> found;
            for (size_t r = 0; r < refined.size(); ++r)
                if (refined[r].cell(side) == range.start) {
                    found = r;
                    break;
                }
            if (!found)
                return false;
            if (shared_row && *shared_row != *found)
                return false;
            shared_row = found;
        }
    }
    return true;
}

}

std::vector<AlignedRow> align(Lines const& lines, bool has_base, DiffAlgorithm algorithm, bool refine,
    std::span<ManualAlignment const> alignments)
{
    NormalizedSides normalized(lines);
    RowChain chain;
    {
        size_t a = 0, b = 0;
        for (auto const& hunk : joined_hunks(MergeSource::A, MergeSource::B, lines, normalized, has_base, algorithm, alignments)) {
            size_t m = std::min(hunk.old_only, hunk.new_only);
            for (size_t k = 0; k < hunk.equal + m; ++k)
                chain.append(row_with(a++, b++, std::nullopt));
            for (size_t k = m; k < hunk.old_only; ++k)
                chain.append(row_with(a++, std::nullopt, std::nullopt));
            for (size_t k = m; k < hunk.new_only; ++k)
                chain.append(row_with(std::nullopt, b++, std::nullopt));
        }
    }
    if (!has_base) {
        chain.refresh_all(lines);
        return chain.rows();
    }

    auto per_window = pairwise_hunks(MergeSource::A, MergeSource::C, lines, normalized, has_base, algorithm, alignments);
    size_t cursor = chain.head;
    size_t a = 0, c = 0;
    for (size_t w = 0; w < per_window.size(); ++w) {
        if (w > 0 && a > 0) {
            size_t holder = chain.find_from(chain.head, MergeSource::A, a - 1);
            if (cursor != none && holder != none && chain.reaches(cursor, holder))
                cursor = chain.links[holder].next;
        }
        for (auto const& hunk : per_window[w]) {
            for (size_t k = 0; k < hunk.equal; ++k) {
                size_t holder = chain.find_from(cursor, MergeSource::A, a);
                if (holder == none)
                    missing_base_line();
                chain.links[holder].row.c = c;
                cursor = chain.links[holder].next;
                ++a;
                ++c;
            }
            for (size_t k = 0; k < hunk.new_only; ++k) {
                if (cursor == none)
                    chain.append(row_with(std::nullopt, std::nullopt, c));
                else
                    chain.insert(cursor, row_with(std::nullopt, std::nullopt, c));
                ++c;
            }
            a += hunk.old_only;
        }
    }
    // No flag is read before compaction, which refreshes every row first.

    BoundaryLists boundaries;
    for (auto const& alignment : alignments) {
        boundaries.a.push_back(alignment.base.start);
        boundaries.a.push_back(alignment.base.end);
        boundaries.b.push_back(alignment.local.start);
        boundaries.b.push_back(alignment.local.end);
        boundaries.c.push_back(alignment.remote.start);
        boundaries.c.push_back(alignment.remote.end);
    }
    auto first_rows = compact(chain.rows(), lines, boundaries);
    if (!refine)
        return first_rows;
    auto refined = refine_rows(first_rows, lines, normalized, algorithm, alignments, boundaries);
    if (refined && refined_rows_acceptable(first_rows, *refined, lines, alignments))
        return std::move(*refined);
    return first_rows;
}

}
