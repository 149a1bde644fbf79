#pragma once

#include <string>
#include <string_view>

namespace app::text {

/// The text without white space at either end.
std::string trim(std::string_view text);
/// A name for a diff header as git writes one: unchanged when it is plain,
/// else between double quotes with C escapes for control characters, quotes,
/// backslashes and bytes that are not UTF-8 (as three octal digits).
std::string quote_like_git(std::string_view name);

}
