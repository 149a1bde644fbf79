#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace foundation::conflict_output {

enum class ConflictOutputSource : uint8_t {
    Base = 0,
    Ours = 1,
    Theirs = 2,
};

/// The sources picked for one conflict block, in the order they were picked.
struct ConflictOutputChoice {
    std::array<std::optional<ConflictOutputSource>, 3> slots {};
    uint8_t count = 0;

    /// Adds the source at the end, or removes it when already picked.
    void toggle(ConflictOutputSource source);
    bool operator==(ConflictOutputChoice const&) const = default;
};

}
