#pragma once

#include <cstddef>
#include <vector>

namespace foundation::merge {

/// A half-open range of 0-based line indices.
struct LineRange {
    size_t start = 0;
    size_t end = 0;

    size_t size() const { return end > start ? end - start : 0; }
    bool empty() const { return end <= start; }
    bool operator==(LineRange const&) const = default;
};

/// A user pin asking that these lines of each text be aligned together.
struct ManualAlignment {
    LineRange base;
    LineRange local;
    LineRange remote;
    bool operator==(ManualAlignment const&) const = default;
};

/// The pins of one conflicted file, in the order they were added.
struct ManualAlignmentList {
    std::vector<ManualAlignment> entries;
    bool operator==(ManualAlignmentList const&) const = default;
};

}
