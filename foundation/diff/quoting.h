#pragma once

// git writes file names that hold special bytes in C-style quotes in its diff
// headers; these decode them.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace foundation::diff::quoting {

/// Decodes a name starting with a double quote; returns the name and the rest
/// of the input after the closing quote, or nothing when the quoting is malformed.
std::optional<std::pair<std::string, std::string_view>> split_quoted(std::string_view text);

/// The decoded name when the whole text is one quoted name; otherwise the text unchanged.
std::string unquote(std::string_view text);

}
