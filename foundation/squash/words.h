#pragma once

// Unicode white space for the squash helpers: splitting into words and trimming.

#include <string_view>
#include <vector>

namespace foundation::squash {

/// The words of a line, split at any Unicode white space.
std::vector<std::string_view> split_words(std::string_view line);

/// The text without Unicode white space at either end.
std::string_view trim_unicode_whitespace(std::string_view text);

}
