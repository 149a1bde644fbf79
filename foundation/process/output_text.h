#pragma once

#include <string>
#include <string_view>

namespace foundation::process::output_text {

/// Command output as text: valid UTF-8 unchanged, every byte of an invalid
/// sequence written as "\xNN" (lower-case hex), so no byte is lost.
std::string bytes_to_text_preserving_utf8(std::string_view bytes);

/// Bytes as text with every invalid sequence replaced by U+FFFD, for display
/// where the original bytes need not be recoverable.
std::string bytes_to_text_lossy(std::string_view bytes);

}
