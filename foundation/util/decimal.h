#pragma once

// Integers written in decimal, as git, the kernel and our own files write
// them, read through std::from_chars.

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace foundation {

/// Whether a leading '+' may come before the digits.
enum class PlusSign { Refused, Allowed };

/// The integer `text` writes in decimal: ASCII digits after an optional sign
/// ('-' only for signed types, '+' only when allowed) and nothing else; none
/// when the text is empty, holds anything else or the value does not fit.
template<std::integral T>
std::optional<T> parse_decimal(std::string_view text, PlusSign plus = PlusSign::Refused)
{
    if (plus == PlusSign::Allowed && text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return std::nullopt;
    }
    T value {};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}
