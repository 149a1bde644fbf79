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

/// The x on a truncated line where a source offset shows: inside elided text,
/// the ellipsis's start for the first half of that text, its end for the rest.
float truncated_line_x_for_source_offset(TruncationProjection const& projection, LaidOutLine const& line, size_t source_offset);
/// The source offset under x: on an ellipsis, the start of the elided text
/// up to the ellipsis's middle and its end beyond.
size_t truncated_line_source_offset_for_x(TruncationProjection const& projection, LaidOutLine const& line, float x);

namespace text_truncation {

/// Layouts held by this thread's cache.
size_t cached_layout_count();
inline constexpr size_t layout_cache_capacity = 8192;

}

}
