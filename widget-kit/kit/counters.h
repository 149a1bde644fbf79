#pragma once

// Counters that key caches (generations, versions, epochs) and the
// saturating sums of offsets and row counts.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace widget_kit {

/// The next value of a cache-key counter: wraps past the largest value to 1, never 0.
constexpr uint64_t next_counter(uint64_t counter) { return counter == std::numeric_limits<uint64_t>::max() ? 1 : counter + 1; }

constexpr size_t saturating_add(size_t a, size_t b)
{
    return b > std::numeric_limits<size_t>::max() - a ? std::numeric_limits<size_t>::max() : a + b;
}

}
