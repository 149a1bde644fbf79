#include "foundation/file_diff/line_distance.h"

#include <algorithm>
#include <array>
#include <span>

namespace foundation::file_diff {

namespace {

std::vector<char32_t> decode_utf8(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size())
            len = 1;
        char32_t value = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < len; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(value);
        i += len;
    }
    return out;
}

template<typename T>
size_t row_distance(std::span<T const> a, std::span<T const> b, std::vector<size_t>& scratch)
{
    // One row over the shorter text, updated once per unit of the longer one.
    if (a.size() < b.size())
        std::swap(a, b);
    scratch.resize(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        scratch[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = scratch[0];
        scratch[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = scratch[j];
            size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            scratch[j] = std::min({ above + 1, scratch[j - 1] + 1, substitution });
            diagonal = above;
        }
    }
    return scratch[b.size()];
}

size_t bit_parallel_distance(std::string_view longer, std::string_view shorter)
{
    using Bits = unsigned __int128;
    size_t const m = shorter.size();
    if (m == 0)
        return longer.size();
    std::array<Bits, 256> peq {};
    for (size_t i = 0; i < m; ++i)
        peq[static_cast<unsigned char>(shorter[i])] |= Bits(1) << i;
    Bits pv = ~Bits(0), mv = 0;
    Bits const high = Bits(1) << (m - 1);
    size_t score = m;
    for (char c : longer) {
        Bits eq = peq[static_cast<unsigned char>(c)];
        Bits xv = eq | mv;
        Bits xh = (((eq & pv) + pv) ^ pv) | eq;
        Bits ph = mv | ~(xh | pv);
        Bits mh = pv & xh;
        if (ph & high)
            ++score;
        else if (mh & high)
            --score;
        ph = (ph << 1) | 1;
        mh <<= 1;
        pv = mh | ~(xv | ph);
        mv = ph & xv;
    }
    return score;
}

}

std::vector<char32_t> const& PreparedReplacementLine::chars()
{
    if (!chars_cache)
        chars_cache = decode_utf8(text);
    return *chars_cache;
}

std::vector<PreparedReplacementLine> prepare_replacement_lines(std::vector<std::string_view> const& lines)
{
    std::vector<PreparedReplacementLine> prepared;
    prepared.reserve(lines.size());
    for (auto line : lines) {
        PreparedReplacementLine p { line, std::nullopt, std::nullopt };
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            p.ascii = line;
        else
            p.chars_cache = decode_utf8(line);
        prepared.push_back(std::move(p));
    }
    return prepared;
}

size_t ascii_edit_distance(std::string_view a, std::string_view b, std::vector<size_t>& scratch)
{
    std::string_view longer = a.size() >= b.size() ? a : b;
    std::string_view shorter = a.size() >= b.size() ? b : a;
    if (shorter.size() <= 128)
        return bit_parallel_distance(longer, shorter);
    return row_distance<char>(std::span(a.data(), a.size()), std::span(b.data(), b.size()), scratch);
}

namespace {

template<typename T>
uint32_t cost_of(std::span<T const> a, std::span<T const> b, std::vector<size_t>& scratch)
{
    size_t const la = a.size(), lb = b.size();
    size_t p = 0;
    while (p < la && p < lb && a[p] == b[p])
        ++p;
    size_t s = 0;
    size_t const limit = std::min(la, lb) - p;
    while (s < limit && a[la - 1 - s] == b[lb - 1 - s])
        ++s;
    size_t const ma = la - p - s, mb = lb - p - s;
    uint64_t d;
    if (ma == 0 || mb == 0) {
        d = ma + mb;
    } else if (static_cast<uint64_t>(ma) * mb > 50000) {
        d = std::max(ma, mb);
    } else {
        auto middle_a = a.subspan(p, ma);
        auto middle_b = b.subspan(p, mb);
        if constexpr (std::is_same_v<T, char>) {
            d = ascii_edit_distance(std::string_view(middle_a.data(), ma), std::string_view(middle_b.data(), mb), scratch);
        } else {
            d = row_distance<T>(middle_a, middle_b, scratch);
        }
    }
    d = std::min<uint64_t>(d, UINT32_MAX);
    uint64_t const longest = std::max(la, lb);
    uint64_t const den = std::min<uint64_t>(std::max<uint64_t>(longest, 1), UINT32_MAX);
    uint64_t const product = std::min<uint64_t>(std::min(d, den) * 120, UINT32_MAX);
    uint32_t const r = static_cast<uint32_t>(product / den);
    return (p > 0 || s > 0 || longest < 4) ? r + 80 : r + 120;
}

}

uint32_t replacement_pair_cost(PreparedReplacementLine& a, PreparedReplacementLine& b, std::vector<size_t>& scratch)
{
    if (a.text == b.text)
        return 0;
    if (a.ascii && b.ascii)
        return cost_of<char>(std::span(a.ascii->data(), a.ascii->size()), std::span(b.ascii->data(), b.ascii->size()), scratch);
    auto const& ca = a.chars();
    auto const& cb = b.chars();
    return cost_of<char32_t>(std::span(ca), std::span(cb), scratch);
}

}
