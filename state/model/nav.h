#pragma once

// Back-and-forward histories of a repository's views, and the order of
// repository tabs.

#include "state/msg/record_types.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace state {

inline constexpr size_t nav_stack_limit = 64;

/// A bounded navigation history; `index` is the current entry.
template<typename T>
struct NavStack {
    std::vector<T> entries;
    uint64_t index = 0;

    T const* current() const { return index < entries.size() ? &entries[index] : nullptr; }

    /// Makes `entry` the current entry, discarding the forward entries.
    void record(T entry)
    {
        if (auto const* now = current(); now && *now == entry)
            return;
        if (!entries.empty())
            entries.erase(entries.begin() + static_cast<ptrdiff_t>(index) + 1, entries.end());
        entries.push_back(std::move(entry));
        if (entries.size() > nav_stack_limit) {
            entries.erase(entries.begin(), entries.begin() + static_cast<ptrdiff_t>(entries.size() - nav_stack_limit));
            index = nav_stack_limit - 1;
        } else {
            index = entries.size() - 1;
        }
    }

    /// Changes the current entry without adding one.
    void replace_current(T entry)
    {
        if (auto const* now = current(); now && *now == entry)
            return;
        if (entries.empty()) {
            entries.push_back(std::move(entry));
            index = 0;
            return;
        }
        if (index > 0 && entries[index - 1] == entry) {
            entries.erase(entries.begin() + static_cast<ptrdiff_t>(index));
            --index;
            return;
        }
        entries[index] = std::move(entry);
    }

    /// Moves one step back or forward; false past either end.
    bool step(int direction)
    {
        if (direction < 0 && index > 0) {
            --index;
            return true;
        }
        if (direction > 0 && index + 1 < entries.size()) {
            ++index;
            return true;
        }
        return false;
    }

    bool operator==(NavStack const&) const = default;
};

/// The two ends of a commit-range comparison, each with its label.
struct RangeSelection {
    CommitId from;
    std::optional<CommitId> to; // none: the working tree
    std::string from_label;
    std::string to_label;

    bool operator==(RangeSelection const&) const = default;
};

/// What the main view of a repository shows.
struct MainViewSnapshot {
    std::optional<DiffTarget> diff_target;
    bool content_mode = false;
    bool editor_mode = false;
    std::optional<CommitId> selected_commit;
    std::optional<RangeSelection> range_selection;
    std::optional<std::filesystem::path> worktree_selection;

    bool operator==(MainViewSnapshot const&) const = default;
};

/// A file shown in the file viewer.
struct ViewHistoryEntry {
    FileSource source;
    std::filesystem::path path;

    bool operator==(ViewHistoryEntry const&) const = default;
};

/// Moves `list[from]` so that it stands just before `list[before]`, or last without one, by rotating the range between.
/// Returns whether the order changed.
template<typename T>
bool move_before(std::vector<T>& list, size_t from, std::optional<size_t> before)
{
    size_t target = before.value_or(list.size());
    if (from >= list.size() || target > list.size())
        return false;
    auto begin = list.begin();
    if (from < target) {
        if (from + 1 == target)
            return false;
        std::rotate(begin + static_cast<ptrdiff_t>(from), begin + static_cast<ptrdiff_t>(from) + 1, begin + static_cast<ptrdiff_t>(target));
        return true;
    }
    if (from == target)
        return false;
    std::rotate(begin + static_cast<ptrdiff_t>(target), begin + static_cast<ptrdiff_t>(from), begin + static_cast<ptrdiff_t>(from) + 1);
    return true;
}

}
