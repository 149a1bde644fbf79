#pragma once

// Merging changelog-like regions: the union of the entries both sides list
// under a history heading, inside the text the sides agree on.

#include <optional>
#include <string>
#include <string_view>

namespace foundation::conflict_session {

struct HistoryAutosolveOptions {
    std::optional<size_t> max_entries;
    std::string heading_pattern;
    std::string entry_pattern;
    bool sort_entries = false;

    /// The patterns the conflict editor uses.
    static HistoryAutosolveOptions conflict_editor_defaults();
};

/// The merged region text, or absent when the region is not a mergeable entry list.
std::optional<std::string> history_merge_region(std::optional<std::string_view> base, std::string_view ours,
    std::string_view theirs, HistoryAutosolveOptions const& options);

}
