#include "foundation/process/output_text.h"

#include <fmt/format.h>

namespace foundation::process::output_text {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid sequence at `i`, or 0 with `invalid_len` set to the
// length of the maximal invalid subpart (at least 1; all that remains when
// the input ends inside a sequence).
size_t sequence_at(std::string_view bytes, size_t i, size_t& invalid_len)
{
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    unsigned char lead = at(i);
    size_t rest = bytes.size() - i;
    if (lead < 0x80)
        return 1;
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 2;
    else if (lead == 0xE0)
        need = 3, lo = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC)
        need = 3;
    else if (lead == 0xED)
        need = 3, hi = 0x9F;
    else if (lead >= 0xEE && lead <= 0xEF)
        need = 3;
    else if (lead == 0xF0)
        need = 4, lo = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        need = 4;
    else if (lead == 0xF4)
        need = 4, hi = 0x8F;
    else {
        invalid_len = 1;
        return 0;
    }
    size_t k = 1;
    for (; k < need; ++k) {
        if (k >= rest) {
            invalid_len = rest;
            return 0;
        }
        unsigned char b = at(i + k);
        bool ok = k == 1 ? (b >= lo && b <= hi) : is_continuation(b);
        if (!ok) {
            invalid_len = k;
            return 0;
        }
    }
    return need;
}

}

size_t valid_utf8_prefix(std::string_view bytes)
{
    size_t i = 0;
    size_t invalid = 0;
    while (i < bytes.size()) {
        size_t len = sequence_at(bytes, i, invalid);
        if (!len)
            break;
        i += len;
    }
    return i;
}

namespace {

// Copies valid sequences and hands each maximal invalid subpart to `invalid`.
template<typename OnInvalid>
std::string decode(std::string_view bytes, OnInvalid invalid)
{
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t invalid_len = 0;
        size_t len = sequence_at(bytes, i, invalid_len);
        if (len) {
            out.append(bytes.substr(i, len));
            i += len;
            continue;
        }
        invalid(out, bytes.substr(i, invalid_len));
        i += invalid_len;
    }
    return out;
}

}

std::string bytes_to_text_preserving_utf8(std::string_view bytes)
{
    return decode(bytes, [](std::string& out, std::string_view invalid) {
        for (char byte : invalid)
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(byte));
    });
}

std::string bytes_to_text_lossy(std::string_view bytes)
{
    return decode(bytes, [](std::string& out, std::string_view) { out += "\xEF\xBF\xBD"; });
}

}
