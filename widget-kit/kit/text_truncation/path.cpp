// Path-aware truncation: keeps the head (root and first directory), then as
// much of the parent directory and file name as fits, and lines the
// ellipses of a group of rows up on a shared anchor when one is given.

#include "widget-kit/kit/text_truncation/candidate.h"

#include <algorithm>

namespace widget_kit::text_truncation {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

struct PathShape {
    std::vector<size_t> separators;
    std::vector<size_t> component_starts;
};

/// Where the always-kept head ends: "/home/", "C:\Users\", "\\server\share\dir\", or "src/".
size_t head_end_of(std::string_view text, PathShape const& shape)
{
    auto const& seps = shape.separators;
    auto const& starts = shape.component_starts;
    auto first_start_after = [&](size_t provisional) {
        auto it = std::upper_bound(starts.begin(), starts.end(), provisional);
        return it != starts.end() ? *it : provisional;
    };
    if (text.size() > 2 && is_separator(text[0]) && is_separator(text[1])) {
        auto server_end = std::lower_bound(seps.begin(), seps.end(), size_t(2));
        if (server_end != seps.end() && *server_end != text.size() - 1) {
            auto share_end = std::next(server_end);
            return first_start_after(share_end != seps.end() ? *share_end + 1 : text.size());
        }
    }
    if (is_separator(text[0]))
        return first_start_after(starts.front());
    if (seps.front() == 2 && text[1] == ':')
        return first_start_after(3);
    return starts.front();
}

std::optional<float> ellipsis_x_of(MeasuredCandidate const& c) { return c.ellipsis_x; }

}

std::strong_ordering compare_path_measured_candidates(TruncationProjection const& a, float a_width, TruncationProjection const& b,
    float b_width)
{
    if (total_order_greater(a_width, b_width))
        return std::strong_ordering::greater;
    if (total_order_greater(b_width, a_width))
        return std::strong_ordering::less;
    if (auto c = a.kept_source_bytes() <=> b.kept_source_bytes(); c != 0)
        return c;
    auto tail = [](TruncationProjection const& p) -> size_t {
        for (auto const& s : p.segments)
            if (s.kind == ProjectionSegment::Kind::Source && s.source.end == p.source_len)
                return p.source_len - s.source.start;
        return 0;
    };
    return tail(a) <=> tail(b);
}

CandidateLayout path_truncation_candidate(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width, std::optional<float> path_anchor)
{
    PathShape shape;
    for (size_t i = 0; i < text.size(); ++i) {
        if (is_separator(text[i])) {
            shape.separators.push_back(i);
            shape.component_starts.push_back(i + 1);
        }
    }
    if (shape.separators.empty())
        return middle_truncation_candidate(shaper, text, highlights, max_width);

    size_t head_end = head_end_of(text, shape);
    std::vector<size_t> cuts;
    for (size_t c : shape.component_starts)
        if (c < text.size() && (cuts.empty() || cuts.back() != c))
            cuts.push_back(c);
    size_t file_start = shape.component_starts.back();
    if (head_end > file_start)
        return truncate_at_edge(shaper, text, highlights, max_width, KeepEdge::End);

    auto better = [&](MeasuredCandidate const& a, MeasuredCandidate const& b) {
        auto ax = ellipsis_x_of(a), bx = ellipsis_x_of(b);
        if (path_anchor && ax && bx && *ax != *bx) {
            bool a_before = !total_order_greater(*ax, *path_anchor), b_before = !total_order_greater(*bx, *path_anchor);
            if (a_before != b_before)
                return a_before;
            return a_before ? total_order_greater(*ax, *bx) : total_order_greater(*bx, *ax);
        }
        return compare_path_measured_candidates(*a.layout.projection, a.width, *b.layout.projection, b.width) > 0;
    };
    // Head, ellipsis, then the text from `s`: the longest head that fits, or the one nearest the anchor.
    auto heads_before = [&](size_t s) -> std::optional<CandidateLayout> {
        std::optional<MeasuredCandidate> best;
        for (size_t c : cuts) {
            if (c < head_end || c >= s)
                continue;
            auto measured = measure_candidate(shaper,
                candidate_from_segments(text,
                    { { CandidateSpan::Kind::Keep, { 0, c } }, { CandidateSpan::Kind::Elide, { c, s } }, { CandidateSpan::Kind::Keep, { s, text.size() } } },
                    highlights));
            if (!fits(measured.width, max_width))
                break;
            if (!best || better(measured, *best))
                best = std::move(measured);
        }
        if (best)
            return std::move(best->layout);
        return std::nullopt;
    };

    auto const& seps = shape.separators;
    if (seps.size() >= 2)
        if (auto found = heads_before(seps[seps.size() - 2]))
            return std::move(*found);
    if (auto found = heads_before(seps.back()))
        return std::move(*found);
    auto elided_before = [&](size_t from) {
        return measure_candidate(shaper,
            candidate_from_segments(text, { { CandidateSpan::Kind::Elide, { 0, from } }, { CandidateSpan::Kind::Keep, { from, text.size() } } },
                highlights));
    };
    if (auto measured = elided_before(seps.back()); fits(measured.width, max_width))
        return std::move(measured.layout);
    auto bounds = char_boundaries(text);
    for (size_t b : bounds) {
        if (b < file_start || b >= text.size())
            continue;
        if (auto measured = elided_before(b); fits(measured.width, max_width))
            return std::move(measured.layout);
    }
    return truncate_at_edge(shaper, text, highlights, max_width, KeepEdge::End);
}

}
