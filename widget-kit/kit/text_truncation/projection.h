#pragma once

// How a truncated line's displayed bytes map back to its source text: kept
// source pieces and inserted ellipses, in display order. The display ranges
// tile the displayed text; the source ranges tile the source text (an
// ellipsis may stand for nothing). Hit testing, caret placement and
// selection work on source offsets through it.

#include <cstddef>
#include <memory>
#include <vector>

namespace widget_kit {

/// A half-open byte range.
struct TruncationRange {
    size_t start = 0;
    size_t end = 0;
    size_t len() const { return end - start; }
    friend bool operator==(TruncationRange, TruncationRange) = default;
};

struct ProjectionSegment {
    enum class Kind : uint8_t { Source, Ellipsis };
    Kind kind = Kind::Source;
    TruncationRange source;
    TruncationRange display;
    friend bool operator==(ProjectionSegment const&, ProjectionSegment const&) = default;
};

struct TruncationProjection {
    size_t source_len = 0;
    size_t display_len = 0;
    std::vector<ProjectionSegment> segments;

    bool has_ellipsis() const;
    /// The source offset for a displayed one. On an ellipsis: the start of
    /// the elided text from its left half (`after_middle` false), else its end.
    size_t display_to_source(size_t display, bool after_middle = false) const;
    /// The displayed offset for a source one; inside elided text: the
    /// ellipsis's start for the first half of that text, its end otherwise.
    size_t source_to_display(size_t source) const;
    /// Bytes of source text shown.
    size_t kept_source_bytes() const;
    friend bool operator==(TruncationProjection const&, TruncationProjection const&) = default;
};

using SharedProjection = std::shared_ptr<TruncationProjection const>;

}
