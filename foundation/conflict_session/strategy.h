#pragma once

#include <cstdint>

namespace foundation::conflict_session {

/// How a conflicted file is resolved.
enum class ConflictResolverStrategy : uint8_t {
    FullTextResolver,
    TwoWayKeepDelete,
    DecisionOnly,
    BinarySidePick,
};

/// Why a wanted merge plan was not built.
enum class MergePlanFallbackReason : uint8_t {
    BudgetExceeded,
};

}
