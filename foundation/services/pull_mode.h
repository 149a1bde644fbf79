#pragma once

#include <cstdint>
#include <string_view>

namespace foundation {

/// How a pull integrates the fetched branch.
enum class PullMode : uint8_t {
    Default,
    Merge,
    FastForwardIfPossible,
    FastForwardOnly,
    Rebase,
};

constexpr std::string_view debug_name(PullMode mode)
{
    switch (mode) {
    case PullMode::Default: return "Default";
    case PullMode::Merge: return "Merge";
    case PullMode::FastForwardIfPossible: return "FastForwardIfPossible";
    case PullMode::FastForwardOnly: return "FastForwardOnly";
    case PullMode::Rebase: return "Rebase";
    }
    return "Default";
}

}
