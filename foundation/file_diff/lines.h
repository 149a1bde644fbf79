#pragma once

// The one line-cutting rule of the diff and merge engine: a text is cut after
// each line feed; the line feed and one carriage return right before it are
// not part of the line; a last piece without a line feed is a line; nothing
// follows a final line feed; the empty text has no lines.

#include <string_view>
#include <vector>

namespace foundation::file_diff {

/// The lines of a text without their terminators, as views into it.
std::vector<std::string_view> split_lines(std::string_view text);

/// The number of lines `split_lines` would return, without building them.
size_t count_lines(std::string_view text);

}
