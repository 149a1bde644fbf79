#pragma once

// The candidates of the truncation engine: a plan of kept and elided source
// ranges becomes a display text with its projection and remapped
// highlights; the searches measure candidates and pick the best one that
// fits a width, at one edge, in the middle, around a focus range or along a
// file path (path.cpp). Offsets are UTF-8 byte offsets on character
// boundaries; a candidate fits when its width is not greater than the
// maximum in the total order of floats.

#include "widget-kit/kit/text_runs.h"
#include "widget-kit/kit/text_truncation/projection.h"

#include "foundation/util/shared_string.h"

#include "toolkit/element/text_backend.h"

#include <compare>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace widget_kit {

/// The horizontal ellipsis put where text was elided.
inline constexpr std::string_view truncation_ellipsis = "\u2026";

struct CandidateSpan {
    enum class Kind : uint8_t { Keep, Elide };
    Kind kind = Kind::Keep;
    TruncationRange range;
};
using CandidatePlan = std::vector<CandidateSpan>;

struct CandidateLayout {
    foundation::SharedString text;
    HighlightList highlights;
    SharedProjection projection;
    bool truncated = false;
};

struct MeasuredCandidate {
    CandidateLayout layout;
    float width = 0;
    /// Where the first ellipsis starts on the line.
    std::optional<float> ellipsis_x;
};

/// What a candidate is measured with: a window's text system and the base style (sizes in pixels).
struct TruncationShaper {
    toolkit::Window& window;
    toolkit::TextStyle const& style;
};

namespace text_truncation {

/// Whether `a` is above `b` in the total order of floats (-0 below +0).
bool total_order_greater(float a, float b);
bool fits(float width, float max_width);

/// Every character start, then the text length: "aé" gives 0, 1, 3; "" gives 0, 0.
std::vector<size_t> char_boundaries(std::string_view text);
CandidateLayout full_candidate(std::string_view text, HighlightList const& highlights);
CandidateLayout ellipsis_only_candidate(size_t source_len);
CandidateLayout candidate_from_segments(std::string_view text, CandidatePlan const& plan, HighlightList const& highlights);
CandidateLayout candidate_with_focus_window(std::string_view text, HighlightList const& highlights, size_t start, size_t end);
MeasuredCandidate measure_candidate(TruncationShaper const& shaper, CandidateLayout candidate);

enum class KeepEdge : uint8_t { Start, End };
CandidateLayout truncate_at_edge(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width, KeepEdge keep);
CandidateLayout middle_truncation_candidate(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width);
CandidateLayout focus_truncation_candidate(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width, TruncationRange focus);
std::optional<MeasuredCandidate> maximize_focus_window_candidate(TruncationShaper const& shaper, std::string_view text,
    HighlightList const& highlights, std::span<size_t const> starts, std::span<size_t const> ends, TruncationRange focus, float max_width);
/// Greater: `a` is the better way to show the focus.
std::strong_ordering compare_focus_measured_candidates(TruncationProjection const& a, float a_width, TruncationProjection const& b,
    float b_width, TruncationRange focus);
CandidateLayout path_truncation_candidate(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width, std::optional<float> path_anchor);
/// Greater: `a` is the better cut of a path.
std::strong_ordering compare_path_measured_candidates(TruncationProjection const& a, float a_width, TruncationProjection const& b,
    float b_width);

}

}
