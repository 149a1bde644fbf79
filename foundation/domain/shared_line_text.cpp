#include "foundation/domain/shared_line_text.h"

#include "foundation/util/debug_text.h"

#include <fmt/format.h>
#include <limits>

namespace foundation {

std::string_view SharedLineText::as_ref() const
{
    if (!storage)
        return {};
    std::string_view text = storage->text;
    // Lines are made within their storage; clamp anyway so a malformed record
    // can never read outside the buffer.
    if (start >= text.size())
        return {};
    return text.substr(start, len);
}

std::optional<SharedLineText> SharedLineText::slice(size_t from, size_t to) const
{
    if (to < from || to > len)
        return std::nullopt;
    uint64_t new_start = uint64_t(start) + from;
    uint64_t new_len = to - from;
    constexpr uint64_t max = std::numeric_limits<uint32_t>::max();
    if (new_start > max || new_len > max)
        return std::nullopt;
    return SharedLineText { storage, static_cast<uint32_t>(new_start), static_cast<uint32_t>(new_len) };
}

std::string SharedLineText::debug_text() const
{
    auto storage_text = storage ? debug::Struct("SharedLineTextStorage")
                                      .raw_field("text", fmt::format("<{} bytes>", storage->text.size()))
                                      .finish()
                                : std::string("None");
    return debug::Struct("SharedLineText")
        .raw_field("storage", storage_text)
        .field("start", start)
        .field("len", len)
        .finish();
}

}
