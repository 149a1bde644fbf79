#include "foundation/merge/plan/align/trim.h"

#include <algorithm>
#include <array>

namespace foundation::merge::align {

size_t boundary_rank(std::vector<size_t> const& boundaries, size_t line)
{
    return static_cast<size_t>(std::upper_bound(boundaries.begin(), boundaries.end(), line) - boundaries.begin());
}

namespace {

constexpr std::array<MergeSource, 3> all_sides = { MergeSource::A, MergeSource::B, MergeSource::C };

size_t index_of(MergeSource side) { return static_cast<size_t>(side); }

std::vector<AlignedRow> without_empty_rows(std::vector<AlignedRow> rows)
{
    std::erase_if(rows, [](AlignedRow const& row) { return !row.has_any_cell(); });
    return rows;
}

struct SideState {
    size_t next = 0;
    size_t floor = 0;
    std::optional<size_t> last;
};

}

std::vector<AlignedRow> compact(std::vector<AlignedRow> rows, Lines const& lines, BoundaryLists const& boundaries)
{
    rows = without_empty_rows(std::move(rows));
    if (rows.empty())
        return rows;
    for (auto& row : rows)
        lines.refresh(row);
    std::vector<AlignedRow> const fallback = rows;
    size_t const n = rows.size();

    auto rank = [&](MergeSource side, size_t line) { return boundary_rank(boundaries.of(side), line); };
    std::vector<size_t> seg(n, 0);
    for (size_t r = 0; r < n; ++r) {
        std::optional<size_t> smallest;
        for (MergeSource side : all_sides)
            if (auto const& cell = rows[r].cell(side)) {
                size_t k = rank(side, *cell);
                if (!smallest || k < *smallest)
                    smallest = k;
            }
        seg[r] = smallest.value_or(0);
    }
    bool const pins = !boundaries.empty();
    std::array<SideState, 3> state {};
    auto st = [&](MergeSource side) -> SideState& { return state[index_of(side)]; };

    auto record_move = [&](MergeSource side, size_t t) {
        auto& s = st(side);
        if (!s.last || *s.last < t)
            s.last = t;
        s.next = t + 1;
    };
    // A cell of `side` may enter row t only when that keeps the side in order.
    auto can_enter = [&](MergeSource side, size_t t, size_t i) {
        if (t >= i)
            return true;
        auto const& s = st(side);
        return !rows[t].cell(side) && (!s.last || *s.last < t);
    };

    // Moves the cell of x from row i up into row t when pins and order allow it.
    auto move_single = [&](MergeSource x, size_t t, size_t i) {
        if (pins && rank(x, *rows[i].cell(x)) != seg[t])
            return;
        if (!can_enter(x, t, i))
            return;
        MergeSource const moved[] = { x };
        lift(rows, lines, i, t, moved);
        record_move(x, t);
        st(x).floor += 1;
    };

    for (size_t i = 0; i < n; ++i) {
        if (pins) {
            for (MergeSource side : all_sides) {
                auto const& cell = rows[i].cell(side);
                if (!cell)
                    continue;
                size_t k = rank(side, *cell);
                auto& s = st(side);
                while (s.next < i && seg[s.next] < k)
                    ++s.next;
            }
        }

        struct ExactMove {
            MergeSource moving, partner, pair_x, pair_y;
        };
        static constexpr ExactMove exact_moves[] = {
            { MergeSource::A, MergeSource::B, MergeSource::B, MergeSource::C },
            { MergeSource::B, MergeSource::A, MergeSource::A, MergeSource::C },
            { MergeSource::C, MergeSource::A, MergeSource::A, MergeSource::B },
        };
        for (auto const& move : exact_moves) {
            MergeSource x = move.moving;
            auto& s = st(x);
            if (!rows[i].cell(x) || i <= s.floor)
                continue;
            size_t t = s.next;
            if (t > i)
                continue;
            auto const& target = rows[t];
            if (!target.cell(move.partner) || !whitespace_agree(target, move.pair_x, move.pair_y))
                continue;
            auto moving_line = lines.line(rows[i], x);
            auto partner_line = lines.line(target, move.partner);
            if (!moving_line || !partner_line || *moving_line != *partner_line)
                continue;
            move_single(x, t, i);
        }

        for (MergeSource x : all_sides) {
            auto& s = st(x);
            if (!rows[i].cell(x) || i <= s.floor)
                continue;
            bool lone = true;
            for (MergeSource other : all_sides)
                if (other != x && whitespace_agree(rows[i], x, other))
                    lone = false;
            if (!lone)
                continue;
            size_t t = s.next;
            if (t > i)
                continue;
            move_single(x, t, i);
        }

        struct PairMove {
            MergeSource x, y;
            MergeSource set_x, set_y;
            MergeSource clear_x, clear_y;
        };
        static constexpr PairMove pair_moves[] = {
            { MergeSource::A, MergeSource::B, MergeSource::A, MergeSource::B, MergeSource::A, MergeSource::C },
            { MergeSource::A, MergeSource::C, MergeSource::A, MergeSource::C, MergeSource::A, MergeSource::B },
            { MergeSource::B, MergeSource::C, MergeSource::B, MergeSource::C, MergeSource::A, MergeSource::C },
        };
        for (auto const& move : pair_moves) {
            auto& sx = st(move.x);
            auto& sy = st(move.y);
            if (i <= sx.floor || i <= sy.floor || !rows[i].cell(move.x))
                continue;
            if (!whitespace_agree(rows[i], move.set_x, move.set_y) || whitespace_agree(rows[i], move.clear_x, move.clear_y))
                continue;
            MergeSource leader = sx.floor > sy.floor ? move.x : move.y;
            size_t t = st(leader).next;
            if (t > i)
                continue;
            if (pins) {
                auto const& cx = rows[i].cell(move.x);
                auto const& cy = rows[i].cell(move.y);
                if (!cx || !cy || rank(move.x, *cx) != seg[t] || rank(move.y, *cy) != seg[t])
                    continue;
            }
            if (!can_enter(move.x, t, i) || !can_enter(move.y, t, i))
                continue;
            MergeSource const moved[] = { move.x, move.y };
            lift(rows, lines, i, t, moved);
            record_move(move.x, t);
            record_move(move.y, t);
            size_t floor = std::max(sx.floor, sy.floor) + 1;
            sx.floor = floor;
            sy.floor = floor;
            break;
        }

        for (MergeSource x : all_sides) {
            if (!rows[i].cell(x))
                continue;
            auto& s = st(x);
            s.next = i + 1;
            s.floor = i + 1;
            s.last = i;
        }
    }

    rows = without_empty_rows(std::move(rows));
    if (rows.empty()) {
        if (lines.a.empty() && lines.b.empty() && lines.c.empty())
            return rows;
        return fallback;
    }
    for (auto& row : rows)
        lines.refresh(row);
    if (!covers_every_line_in_order(rows, lines))
        return fallback;
    return rows;
}

}
