#pragma once

// File names of a unified diff's header lines.

#include <optional>
#include <string>
#include <string_view>

namespace foundation::diff::headers {

/// The path of a "--- " or "+++ " line (the part after those four characters):
/// trailing tabs removed, quotes decoded, the a/ or b/ prefix dropped; nothing for "/dev/null".
std::optional<std::string> header_line_path(std::string_view text);

/// The common path of the two names of a "diff --git" line once their a/ and
/// b/ prefixes are removed; nothing when they differ.
std::optional<std::string> agreed(std::string_view old_name, std::string_view new_name);

}
