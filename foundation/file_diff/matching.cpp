#include "foundation/file_diff/matching.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace foundation::file_diff {

size_t common_prefix(Lines a, Lines b)
{
    size_t limit = std::min(a.size(), b.size());
    size_t p = 0;
    while (p < limit && a[p] == b[p])
        ++p;
    return p;
}

size_t common_suffix(Lines a, Lines b, size_t prefix)
{
    size_t limit = std::min(a.size(), b.size()) - prefix;
    size_t s = 0;
    while (s < limit && a[a.size() - 1 - s] == b[b.size() - 1 - s])
        ++s;
    return s;
}

void Trace::record(std::span<uint32_t const> v, size_t offset, uint32_t d)
{
    int64_t const signed_d = d;
    for (int64_t k = -signed_d; k <= signed_d; k += 2)
        positions.push_back(v[static_cast<size_t>(static_cast<int64_t>(offset) + k)]);
}

uint32_t Trace::at(uint32_t d, int64_t k) const
{
    uint64_t base = static_cast<uint64_t>(d) * (d + 1) / 2;
    return positions[base + static_cast<uint64_t>((k + d) / 2)];
}

std::vector<LineEdit> myers_fallback_edits(Lines old_lines, Lines new_lines)
{
    size_t n = old_lines.size();
    size_t m = new_lines.size();
    size_t p = common_prefix(old_lines, new_lines);
    size_t s = common_suffix(old_lines, new_lines, p);
    std::vector<LineEdit> edits;
    edits.reserve(n + m - p - s);
    for (size_t i = 0; i < p; ++i)
        edits.push_back(LineEdit::equal(old_lines[i], new_lines[i]));
    for (size_t i = p; i < n - s; ++i)
        edits.push_back(LineEdit::remove(old_lines[i]));
    for (size_t i = p; i < m - s; ++i)
        edits.push_back(LineEdit::insert(new_lines[i]));
    for (size_t i = 0; i < s; ++i)
        edits.push_back(LineEdit::equal(old_lines[n - s + i], new_lines[m - s + i]));
    return edits;
}

std::vector<LineEdit> myers_edits(Lines old_lines, Lines new_lines)
{
    uint64_t const n = old_lines.size();
    uint64_t const m = new_lines.size();
    if (n == 0 || m == 0 || n + m >= (uint64_t(1) << 32))
        return myers_fallback_edits(old_lines, new_lines);

    int64_t const max = static_cast<int64_t>(n + m);
    std::vector<uint32_t> v(static_cast<size_t>(2 * max + 1), 0);
    auto at = [&](int64_t k) -> uint32_t& { return v[static_cast<size_t>(k + max)]; };

    Trace trace;
    uint64_t x0 = common_prefix(old_lines, new_lines);
    at(0) = static_cast<uint32_t>(x0);
    trace.record(v, static_cast<size_t>(max), 0);

    uint32_t found_d = 0;
    if (x0 < std::max(n, m)) {
        bool done = false;
        for (int64_t d = 1; d <= max && !done; ++d) {
            for (int64_t k = -d; k <= d; k += 2) {
                int64_t x;
                if (k == -d || (k != d && at(k - 1) < at(k + 1)))
                    x = at(k + 1);
                else
                    x = static_cast<int64_t>(at(k - 1)) + 1;
                int64_t y = x - k;
                while (x < static_cast<int64_t>(n) && y < static_cast<int64_t>(m) && y >= 0
                    && old_lines[static_cast<size_t>(x)] == new_lines[static_cast<size_t>(y)]) {
                    ++x;
                    ++y;
                }
                at(k) = static_cast<uint32_t>(x);
                if (x >= static_cast<int64_t>(n) && y >= static_cast<int64_t>(m)) {
                    trace.record(v, static_cast<size_t>(max), static_cast<uint32_t>(d));
                    found_d = static_cast<uint32_t>(d);
                    done = true;
                    break;
                }
            }
            if (!done)
                trace.record(v, static_cast<size_t>(max), static_cast<uint32_t>(d));
        }
    }

    std::vector<LineEdit> reversed;
    reversed.reserve(static_cast<size_t>(std::max(n, m)) + found_d);
    int64_t x = static_cast<int64_t>(n);
    int64_t y = static_cast<int64_t>(m);
    for (int64_t d = found_d; d >= 1; --d) {
        int64_t k = x - y;
        uint32_t const pd = static_cast<uint32_t>(d - 1);
        int64_t prev_k;
        if (k == -d || (k != d && trace.at(pd, k - 1) < trace.at(pd, k + 1)))
            prev_k = k + 1;
        else
            prev_k = k - 1;
        int64_t prev_x = trace.at(pd, prev_k);
        int64_t prev_y = prev_x - prev_k;
        while (x > prev_x && y > prev_y) {
            reversed.push_back(LineEdit::equal(old_lines[static_cast<size_t>(x - 1)], new_lines[static_cast<size_t>(y - 1)]));
            --x;
            --y;
        }
        if (x == prev_x) {
            reversed.push_back(LineEdit::insert(new_lines[static_cast<size_t>(y - 1)]));
            --y;
        } else {
            reversed.push_back(LineEdit::remove(old_lines[static_cast<size_t>(x - 1)]));
            --x;
        }
    }
    while (x > 0 && y > 0) {
        reversed.push_back(LineEdit::equal(old_lines[static_cast<size_t>(x - 1)], new_lines[static_cast<size_t>(y - 1)]));
        --x;
        --y;
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

namespace {

void append_equal(Lines o, Lines w, size_t count, std::vector<LineEdit>& output)
{
    for (size_t i = 0; i < count; ++i)
        output.push_back(LineEdit::equal(o[i], w[i]));
}

}

namespace {

using Hashes = std::span<uint64_t const>;

// Open-addressed occurrence index of one recursion level: per distinct line its
// first position and count, probed by the line hashes made once per call tree.
class OccurrenceIndex {
public:
    OccurrenceIndex(Lines lines, Hashes hashes)
        : m_lines(lines)
        , m_hashes(hashes)
    {
        size_t capacity = 16;
        while (capacity < lines.size() * 2)
            capacity <<= 1;
        m_slots.assign(capacity, Slot {});
        m_mask = capacity - 1;
    }

    struct Slot {
        uint32_t head = UINT32_MAX;
        uint32_t count = 0;
    };

    Slot* find(std::string_view line, uint64_t hash)
    {
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.head == UINT32_MAX)
                return nullptr;
            if (m_hashes[slot.head] == hash && m_lines[slot.head] == line)
                return &slot;
        }
    }
    // The slot of line i, created empty when the line is new.
    Slot& slot_of(size_t i)
    {
        uint64_t hash = m_hashes[i];
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.head == UINT32_MAX || (m_hashes[slot.head] == hash && m_lines[slot.head] == m_lines[i]))
                return slot;
        }
    }

private:
    Lines m_lines;
    Hashes m_hashes;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

void histogram_with_hashes(Lines old_lines, Lines new_lines, Hashes old_hashes, Hashes new_hashes, uint32_t depth,
    std::vector<LineEdit>& output)
{
    if (depth > 31) {
        auto edits = myers_edits(old_lines, new_lines);
        output.insert(output.end(), edits.begin(), edits.end());
        return;
    }
    size_t const n = old_lines.size();
    size_t const m = new_lines.size();
    size_t p = common_prefix(old_lines, new_lines);
    size_t s = common_suffix(old_lines, new_lines, p);
    append_equal(old_lines, new_lines, p, output);

    Lines o = old_lines.subspan(p, n - s - p);
    Lines w = new_lines.subspan(p, m - s - p);
    if (!o.empty() && w.empty()) {
        for (auto line : o)
            output.push_back(LineEdit::remove(line));
    } else if (o.empty() && !w.empty()) {
        for (auto line : w)
            output.push_back(LineEdit::insert(line));
    } else if (!o.empty() && !w.empty()) {
        Hashes const ho = old_hashes.subspan(p, o.size());
        Hashes const hw = new_hashes.subspan(p, w.size());
        // Occurrence index of O, with the positions of equal lines chained in ascending order.
        OccurrenceIndex index(o, ho);
        std::vector<uint32_t> next_same(o.size(), UINT32_MAX);
        std::vector<OccurrenceIndex::Slot*> slot_at(o.size());
        for (size_t i = o.size(); i-- > 0;) {
            auto& slot = index.slot_of(i);
            if (slot.head != UINT32_MAX)
                next_same[i] = slot.head;
            slot.head = static_cast<uint32_t>(i);
            ++slot.count;
            slot_at[i] = &slot;
        }
        auto occ_at = [&](size_t i) -> size_t { return slot_at[i]->count; };

        size_t lowest = 64;
        bool have_best = false;
        size_t best_a = 0, best_b = 0, best_e = 0, best_f = 0;
        size_t j = 0;
        while (j < w.size()) {
            auto* found = index.find(w[j], hw[j]);
            if (!found || found->count > lowest) {
                ++j;
                continue;
            }
            size_t next = j + 1;
            size_t const occurrences = found->count;
            for (uint32_t i = found->head; i != UINT32_MAX; i = next_same[i]) {
                size_t count = occurrences;
                size_t a = i, b = j;
                while (a > 0 && b > 0 && o[a - 1] == w[b - 1]) {
                    --a;
                    --b;
                    count = std::min<size_t>(count, occ_at(a));
                }
                size_t e = i + 1, f = j + 1;
                while (e < o.size() && f < w.size() && o[e] == w[f]) {
                    count = std::min<size_t>(count, occ_at(e));
                    ++e;
                    ++f;
                }
                if (!have_best || count < lowest || e - a > best_e - best_a) {
                    have_best = true;
                    best_a = a;
                    best_b = b;
                    best_e = e;
                    best_f = f;
                    lowest = count;
                }
                next = std::max(next, f);
            }
            j = next;
        }

        if (have_best) {
            histogram_with_hashes(o.subspan(0, best_a), w.subspan(0, best_b), ho.subspan(0, best_a), hw.subspan(0, best_b),
                depth + 1, output);
            append_equal(o.subspan(best_a), w.subspan(best_b), best_e - best_a, output);
            histogram_with_hashes(o.subspan(best_e), w.subspan(best_f), ho.subspan(best_e), hw.subspan(best_f), depth + 1,
                output);
        } else if (n == m && o.size() + w.size() > 2047) {
            for (size_t i = 0; i < o.size(); ++i) {
                if (o[i] == w[i]) {
                    output.push_back(LineEdit::equal(o[i], w[i]));
                } else {
                    output.push_back(LineEdit::remove(o[i]));
                    output.push_back(LineEdit::insert(w[i]));
                }
            }
        } else {
            auto edits = myers_edits(o, w);
            output.insert(output.end(), edits.begin(), edits.end());
        }
    }
    append_equal(old_lines.subspan(n - s), new_lines.subspan(m - s), s, output);
}

std::vector<uint64_t> hashes_of(Lines lines)
{
    std::vector<uint64_t> hashes;
    hashes.reserve(lines.size());
    for (auto line : lines)
        hashes.push_back(std::hash<std::string_view> {}(line));
    return hashes;
}

}

void histogram(Lines old_lines, Lines new_lines, uint32_t depth, std::vector<LineEdit>& output)
{
    auto old_hashes = hashes_of(old_lines);
    auto new_hashes = hashes_of(new_lines);
    histogram_with_hashes(old_lines, new_lines, old_hashes, new_hashes, depth, output);
}

std::optional<DiffAlgorithm> parse_diff_algorithm(bool lenient, std::string_view name)
{
    if (name == "myers")
        return DiffAlgorithm::Myers;
    if (name == "histogram")
        return DiffAlgorithm::Histogram;
    if (!lenient)
        return std::nullopt;
    if (name == "default" || name == "minimal")
        return DiffAlgorithm::Myers;
    if (name == "patience")
        return DiffAlgorithm::Histogram;
    return std::nullopt;
}

}
