#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation::hex {

/// The value of one hexadecimal digit of either case; -1 for any other character.
int digit_value(char c);
/// Lower-case hexadecimal, two digits per byte, high half first.
std::string encode(std::string_view bytes);
/// The bytes of a hexadecimal text; absent for an odd length or a non-hex character.
std::optional<std::string> decode(std::string_view text);

}
