#include "foundation/merge/plan/align/cells.h"

#include <cstdio>
#include <cstdlib>

namespace foundation::merge::align {

// Length of the White_Space character at `i`, or 0 when there is none.
size_t whitespace_length(std::string_view text, size_t i)
{
    auto byte = [&](size_t k) -> unsigned char { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
    unsigned char b0 = byte(i);
    if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20)
        return 1;
    if (b0 == 0xC2 && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0))
        return 2;
    if (b0 == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80)
        return 3;
    if (b0 == 0xE2) {
        unsigned char b1 = byte(i + 1), b2 = byte(i + 2);
        if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
            return 3;
        if (b1 == 0x81 && b2 == 0x9F)
            return 3;
    }
    if (b0 == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80)
        return 3;
    return 0;
}

void append_without_whitespace(std::string& out, std::string_view line)
{
    size_t i = 0;
    size_t const n = line.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            // ASCII fast path: copy the run up to the next space or control whitespace.
            size_t run = i;
            while (run < n) {
                unsigned char r = static_cast<unsigned char>(line[run]);
                if (r >= 0x80 || r == 0x20 || (r >= 0x09 && r <= 0x0D))
                    break;
                ++run;
            }
            out.append(line.data() + i, run - i);
            i = run;
            if (i < n && static_cast<unsigned char>(line[i]) < 0x80)
                ++i;
            continue;
        }
        size_t ws = whitespace_length(line, i);
        if (ws) {
            i += ws;
        } else {
            out.push_back(line[i]);
            ++i;
        }
    }
}

std::string normalized_without_whitespace(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    append_without_whitespace(out, line);
    return out;
}

bool equal_without_whitespace(std::string_view x, std::string_view y)
{
    size_t i = 0, j = 0;
    while (true) {
        while (i < x.size()) {
            size_t ws = whitespace_length(x, i);
            if (!ws)
                break;
            i += ws;
        }
        while (j < y.size()) {
            size_t ws = whitespace_length(y, j);
            if (!ws)
                break;
            j += ws;
        }
        if (i == x.size() || j == y.size())
            return i == x.size() && j == y.size();
        if (x[i] != y[j])
            return false;
        ++i;
        ++j;
    }
}

bool is_blank(std::string_view line)
{
    size_t i = 0;
    while (i < line.size()) {
        size_t ws = whitespace_length(line, i);
        if (!ws)
            return false;
        i += ws;
    }
    return true;
}

std::pair<bool, bool> compare(std::optional<std::string_view> x, std::optional<std::string_view> y)
{
    if (!x || !y)
        return { false, false };
    if (*x == *y)
        return { true, true };
    return { false, equal_without_whitespace(*x, *y) };
}

std::optional<std::string_view> Lines::line(AlignedRow const& row, MergeSource side) const
{
    auto const& cell = row.cell(side);
    auto list = of(side);
    if (!cell || *cell >= list.size())
        return std::nullopt;
    return list[*cell];
}

void Lines::refresh(AlignedRow& row) const
{
    auto x = line(row, MergeSource::A);
    auto y = line(row, MergeSource::B);
    auto z = line(row, MergeSource::C);
    std::tie(row.equal_ab, row.whitespace_equal_ab) = compare(x, y);
    std::tie(row.equal_ac, row.whitespace_equal_ac) = compare(x, z);
    std::tie(row.equal_bc, row.whitespace_equal_bc) = compare(y, z);
    row.whitespace_a = !x || is_blank(*x);
    row.whitespace_b = !y || is_blank(*y);
    row.whitespace_c = !z || is_blank(*z);
}

void lift(std::vector<AlignedRow>& rows, Lines const& lines, size_t from, size_t to, std::span<MergeSource const> sides)
{
    if (from == to)
        return;
    for (MergeSource side : sides) {
        rows[to].cell(side) = rows[from].cell(side);
        rows[from].cell(side).reset();
    }
    lines.refresh(rows[to]);
    lines.refresh(rows[from]);
}

bool whitespace_agree(AlignedRow const& row, MergeSource x, MergeSource y)
{
    if (x > y)
        std::swap(x, y);
    if (x == MergeSource::A && y == MergeSource::B)
        return row.whitespace_equal_ab;
    if (x == MergeSource::A && y == MergeSource::C)
        return row.whitespace_equal_ac;
    if (x == MergeSource::B && y == MergeSource::C)
        return row.whitespace_equal_bc;
    std::fputs("a source is not compared with itself\n", stderr);
    std::abort();
}

bool covers_every_line_in_order(std::vector<AlignedRow> const& rows, Lines const& lines)
{
    for (MergeSource side : { MergeSource::A, MergeSource::B, MergeSource::C }) {
        size_t expected = 0;
        for (auto const& row : rows) {
            auto const& cell = row.cell(side);
            if (!cell)
                continue;
            if (*cell != expected)
                return false;
            ++expected;
        }
        if (expected != lines.of(side).size())
            return false;
    }
    return true;
}

}
