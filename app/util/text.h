#pragma once

#include <string>
#include <string_view>

namespace app::text {

/// The text without white space at either end.
std::string trim(std::string_view text);
/// Whether the bytes are valid UTF-8.
bool is_utf8(std::string_view bytes);

}
