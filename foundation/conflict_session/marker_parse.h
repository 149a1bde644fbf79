#pragma once

// Cutting a text with conflict markers into plain-text and conflict segments,
// as byte ranges into the text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace foundation::conflict_session {

/// A half-open byte range into a parsed text.
struct ByteRange {
    size_t start = 0;
    size_t end = 0;
    std::string_view of(std::string_view text) const { return text.substr(start, end - start); }
    bool operator==(ByteRange const&) const = default;
};

struct ParsedConflictRanges {
    std::optional<ByteRange> base;
    ByteRange block;
    ByteRange ours;
    ByteRange theirs;
    bool operator==(ParsedConflictRanges const&) const = default;
};

struct ParsedTextRange {
    ByteRange range;
    bool operator==(ParsedTextRange const&) const = default;
};

/// One segment of a parsed text: a conflict or plain text.
using ParsedConflictSegmentRanges = std::variant<ParsedConflictRanges, ParsedTextRange>;

/// Whether a line (with its line feed) starts with seven `marker` characters.
bool is_marker_line(std::string_view line, char marker);

/// The segments of a text, in order, covering it exactly once.
std::vector<ParsedConflictSegmentRanges> parse_conflict_marker_ranges(std::string_view text);

/// The text as ours and as theirs: plain text in both, each conflict's own side in each.
std::pair<std::string, std::string> reconstruct_conflict_marker_sides(std::string_view text);

}
