#pragma once

// Cutting a conflict region into stretches that merge cleanly and stretches
// that really conflict.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation::conflict_session {

namespace subchunk_kind {
struct Resolved {
    std::string text;
    bool operator==(Resolved const&) const = default;
};
struct Conflict {
    std::string base;
    std::string ours;
    std::string theirs;
    bool operator==(Conflict const&) const = default;
};
}

using Subchunk = std::variant<subchunk_kind::Resolved, subchunk_kind::Conflict>;

/// The subchunks of a region; absent when it needs no split, is too large, or nothing in it resolves.
std::optional<std::vector<Subchunk>> split_conflict_into_subchunks(std::string_view base, std::string_view ours,
    std::string_view theirs);

/// The merged text when the region splits and every subchunk resolves.
std::optional<std::string> merged_by_subchunks(std::string_view base, std::string_view ours, std::string_view theirs);

}
