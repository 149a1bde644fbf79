#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace state {

/// Identifies an open repository within one store; never 0.
struct RepoId {
    uint64_t value = 0;

    bool operator==(RepoId const&) const = default;
    auto operator<=>(RepoId const&) const = default;
    std::string debug_text() const;
};

/// "RepoId(N)".
std::string to_debug_string(RepoId id);
/// "Some(RepoId(N))" or "None".
std::string to_debug_string(std::optional<RepoId> const& id);

}

template<>
struct std::hash<state::RepoId> {
    size_t operator()(state::RepoId id) const noexcept { return std::hash<uint64_t> {}(id.value); }
};
