#pragma once

// Splitting one conflict of a marked text into several, and joining two
// neighbouring conflicts into one.

#include "foundation/conflict_session/marker_parse.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation::conflict_session {

/// Where each section of a region is cut: [first, second] splits it into three parts.
struct ConflictRegionSplitBoundaries {
    std::array<size_t, 2> ours {};
    std::array<size_t, 2> theirs {};
    std::optional<std::array<size_t, 2>> base;
    bool operator==(ConflictRegionSplitBoundaries const&) const = default;
};

/// The marker lines of one conflict, each with its line break.
struct Markers {
    std::string_view open;
    std::string_view separator;
    std::string_view close;
    std::optional<std::string_view> base;

    void write(std::string& out, std::string_view ours, std::optional<std::string_view> base_text, std::string_view theirs) const;
};

/// One conflict of a marked text as views into it.
struct MarkerBlock {
    Markers markers;
    std::string_view ours;
    std::string_view theirs;
    std::optional<std::string_view> base_text;
    ByteRange range;
};

/// The conflicts of a marked text, in order.
std::vector<MarkerBlock> blocks(std::string_view text);

/// The text cut after its first-th and max(first, second)-th line feeds.
std::array<std::string_view, 3> three_parts(std::string_view text, size_t first, size_t second);

/// The text with conflict `index` split; the new text and the number of conflicts written.
std::optional<std::pair<std::string, size_t>> split_conflict_region_text(std::string_view text, size_t index,
    ConflictRegionSplitBoundaries const& boundaries);

/// The text with conflicts `index` and `index + 1` joined, the gap shared by every section.
std::optional<std::pair<std::string, size_t>> join_conflict_regions_text(std::string_view text, size_t index);

}
