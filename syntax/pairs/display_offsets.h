#pragma once

// Offsets within a diff row's display text, where a tab takes 4 columns and
// every other character as many as its UTF-8 bytes, and their raw offsets.

#include <cstdint>
#include <optional>
#include <string_view>

namespace syntax {

/// The display length of a line (saturating).
uint64_t diff_text_display_len(std::string_view line);

/// The raw offset a click at display offset `display` lands on (a tab's four
/// columns all map to the tab); none past the line's display length.
std::optional<uint64_t> clicked_raw_offset_for_display_offset(std::string_view line, uint64_t display);

/// The display offset of raw offset `raw`.
uint64_t display_offset_for_raw_offset(std::string_view line, uint64_t raw);

}
