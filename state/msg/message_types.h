#pragma once

// Small enumerations and records that only store messages carry.

#include "state/msg/record_types.h"
#include "state/msg/repo_watch_degraded_reason.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace state {

/// How a click selects commits in the history.
enum class CommitSelectMode : uint8_t { Single, Toggle, Range, PreserveIfSelected };
std::string_view debug_name(CommitSelectMode mode);

/// The side taken for one conflict region.
enum class ConflictRegionChoice : uint8_t { Base, Ours, Theirs, Both };
/// The side applied to many regions at once.
enum class ConflictBulkChoice : uint8_t { Base, Ours, Theirs, Both };
/// Which regions a bulk choice covers.
enum class ConflictBulkScope : uint8_t { AllDeltas, UnsolvedWhitespace };
/// The automatic resolution pass.
enum class ConflictAutosolveMode : uint8_t { Safe, Regex, History };

std::string_view debug_name(ConflictRegionChoice choice);
std::string_view debug_name(ConflictBulkChoice choice);
std::string_view debug_name(ConflictBulkScope scope);
std::string_view debug_name(ConflictAutosolveMode mode);

/// How many regions each automatic resolution pass resolved.
struct ConflictAutosolveStats {
    uint64_t pass1 = 0;
    uint64_t pass2_split = 0;
    uint64_t pass1_after_split = 0;
    uint64_t regex = 0;
    uint64_t history = 0;

    bool operator==(ConflictAutosolveStats const&) const = default;
    std::string debug_text() const;
};

/// The new resolution of one region.
struct ConflictRegionResolutionUpdate {
    uint64_t region_index = 0;
    ConflictRegionResolution resolution;

    std::string debug_text() const;
};

}
