#include "foundation/process/output_text.h"

#include "foundation/util/text_utils.h"

#include <fmt/format.h>

namespace foundation::process::output_text {

namespace {

// Copies valid sequences and hands each maximal invalid subpart to `invalid`.
template<typename OnInvalid>
std::string decode(std::string_view bytes, OnInvalid invalid)
{
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t valid = text_utils::valid_utf8_prefix(bytes.substr(i));
        out.append(bytes.substr(i, valid));
        i += valid;
        if (i == bytes.size())
            break;
        size_t invalid_len = 0;
        text_utils::utf8_sequence_length(bytes.substr(i), invalid_len);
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
