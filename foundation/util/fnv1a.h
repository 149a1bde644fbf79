#pragma once

// FNV-1a over bytes: a fixed, process-independent 64-bit hash, for names and
// keys that must come out the same in every run (configuration keys, cache
// file names, fingerprints).

#include <cstdint>
#include <string_view>

namespace foundation {

inline constexpr uint64_t fnv1a_offset = 0xcbf29ce484222325ULL;

/// The hash continued over `bytes` from `hash` (the standard offset to begin).
constexpr uint64_t fnv1a(std::string_view bytes, uint64_t hash = fnv1a_offset)
{
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}
