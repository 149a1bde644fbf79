#pragma once

#include <string_view>

namespace foundation::process {

/// Writes the text and a line feed to standard error in one write, so lines
/// from different threads never interleave; a failure to write is ignored.
void write_stderr_line(std::string_view text);

}
