#include "widget-kit/desktop/author.h"

#include "widget-kit/kit/char_class.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace widget_kit::author {

namespace {

uint64_t le64(unsigned char const* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v; // this code runs on little-endian machines only
}

uint64_t le32(unsigned char const* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t mix(uint64_t x, uint64_t y)
{
    unsigned __int128 product = (unsigned __int128)x * y;
    return uint64_t(product) ^ uint64_t(product >> 64);
}

/// The fixed name hash: its constants and steps must never change, or
/// every author's colour would.
uint64_t name_hash(std::string_view name)
{
    constexpr uint64_t c1 = 0x243f6a8885a308d3, c2 = 0x13198a2e03707344, c3 = 0xa4093822299f31d0, k = 0xf1357aea2e62a9c5;
    auto const* b = reinterpret_cast<unsigned char const*>(name.data());
    size_t n = name.size();
    uint64_t s0 = c1, s1 = c2;
    if (n <= 16) {
        if (n >= 8) {
            s0 ^= le64(b);
            s1 ^= le64(b + n - 8);
        } else if (n >= 4) {
            s0 ^= le32(b);
            s1 ^= le32(b + n - 4);
        } else if (n >= 1) {
            s0 ^= b[0];
            s1 ^= (uint64_t(b[n - 1]) << 8) | b[n / 2];
        }
    } else {
        for (size_t o = 0; o < n - 16; o += 16) {
            uint64_t t = mix(s0 ^ le64(b + o), c3 ^ le64(b + o + 8));
            s0 = s1;
            s1 = t;
        }
        s0 ^= le64(b + n - 16);
        s1 ^= le64(b + n - 8);
    }
    uint64_t h = mix(s0, s1) ^ n;
    return std::rotl((h * k + 255) * k, 26);
}

}

toolkit::Rgba author_color(bool dark, std::string_view name)
{
    float hue = float(name_hash(name) % 360);
    auto c = toolkit::Rgba::hsla(hue, 0.6f, dark ? 0.62f : 0.34f, 1.0f);
    auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return { clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a) };
}

std::string author_initials(std::string_view name)
{
    std::vector<std::vector<char32_t>> words; // the alphanumeric characters of each word
    std::vector<char32_t> current;
    bool in_word = false;
    auto end_word = [&] {
        if (in_word && !current.empty())
            words.push_back(current);
        current.clear();
        in_word = false;
    };
    for (size_t i = 0; i < name.size();) {
        char32_t c = char_class::next_char(name, i);
        if (char_class::is_white_space(c)) {
            end_word();
            continue;
        }
        in_word = true;
        if (char_class::is_alphanumeric(c))
            current.push_back(c);
    }
    end_word();
    if (words.empty())
        return "?";
    std::string out;
    if (words.size() == 1) {
        for (size_t i = 0; i < std::min<size_t>(2, words[0].size()); ++i)
            char_class::append_upper(out, words[0][i]);
    } else {
        char_class::append_upper(out, words.front()[0]);
        char_class::append_upper(out, words.back()[0]);
    }
    return out;
}

}
