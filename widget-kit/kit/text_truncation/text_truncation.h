#pragma once

// The truncation engine: one line of text fitted to a width with "…" where
// text was elided, at the end, in the middle or along a file path, keeping
// an optional focus range in view and lining path ellipses up on an anchor.
// Results are shared, immutable, and cached per thread (least recently used,
// 8192 entries), so laying out the same rows again costs one hash lookup.

#include "widget-kit/kit/laid_out_line.h"
#include "widget-kit/kit/text_truncation/candidate.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace widget_kit {

enum class TruncationMode : uint8_t {
    End = 0,
    Middle = 1,
    /// Path-aware; like `Middle` for a text without "/" or "\".
    Path = 2,
};

struct TruncatedLineLayout {
    SharedLine line;
    foundation::SharedString display_text;
    SharedProjection projection;
    float line_height = 0;
    bool truncated = false;
    bool has_background = false;
};
using SharedTruncatedLayout = std::shared_ptr<TruncatedLineLayout const>;

struct TruncationRequest {
    foundation::SharedString text = {};
    std::optional<float> max_width = std::nullopt;
    TruncationMode mode = TruncationMode::End;
    HighlightList highlights = {};
    std::optional<TruncationRange> focus = std::nullopt;
    /// Where a path's ellipsis should begin, from the line's start (`Path` only).
    std::optional<float> path_anchor = std::nullopt;
};

/// The line of `request` in `style` (sizes in pixels) laid out by the window's text system.
SharedTruncatedLayout shape_truncated_line_cached_with_path_anchor(toolkit::Window& window, toolkit::TextStyle const& style,
    TruncationRequest const& request);

namespace text_truncation {

/// Layouts held by this thread's cache.
size_t cached_layout_count();
inline constexpr size_t layout_cache_capacity = 8192;

}

}
