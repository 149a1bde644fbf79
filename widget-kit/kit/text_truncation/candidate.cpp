#include "widget-kit/kit/text_truncation/candidate.h"

#include "widget-kit/kit/laid_out_line.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace widget_kit::text_truncation {

namespace {

int32_t total_order_key(float f)
{
    int32_t bits = std::bit_cast<int32_t>(f);
    return bits ^ ((bits >> 31) & INT32_MAX);
}

std::strong_ordering compare_widths(float a, float b) { return total_order_key(a) <=> total_order_key(b); }

size_t index_of(std::vector<size_t> const& bounds, size_t offset)
{
    auto it = std::lower_bound(bounds.begin(), bounds.end(), offset);
    return it != bounds.end() && *it == offset ? size_t(it - bounds.begin()) : SIZE_MAX;
}

MeasuredCandidate measure_plan(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    CandidatePlan const& plan)
{
    return measure_candidate(shaper, candidate_from_segments(text, plan, highlights));
}

/// From the first kept source byte to the last (0 when nothing is kept).
std::pair<size_t, size_t> visible_span(TruncationProjection const& p)
{
    size_t start = SIZE_MAX, end = 0;
    for (auto const& s : p.segments) {
        if (s.kind != ProjectionSegment::Kind::Source)
            continue;
        start = std::min(start, s.source.start);
        end = std::max(end, s.source.end);
    }
    return start == SIZE_MAX ? std::pair<size_t, size_t> { SIZE_MAX, 0 } : std::pair { start, end };
}

size_t kept_prefix(TruncationProjection const& p)
{
    for (auto const& s : p.segments)
        if (s.kind == ProjectionSegment::Kind::Source && s.source.start == 0)
            return s.source.end;
    return 0;
}

size_t kept_suffix(TruncationProjection const& p)
{
    for (auto const& s : p.segments)
        if (s.kind == ProjectionSegment::Kind::Source && s.source.end == p.source_len)
            return p.source_len - s.source.start;
    return 0;
}

}

bool total_order_greater(float a, float b) { return total_order_key(a) > total_order_key(b); }
bool fits(float width, float max_width) { return !total_order_greater(width, max_width); }

std::vector<size_t> char_boundaries(std::string_view text)
{
    std::vector<size_t> bounds;
    bounds.reserve(text.size() + 1);
    bounds.push_back(0);
    for (size_t i = 1; i < text.size(); ++i)
        if ((uint8_t(text[i]) & 0xc0) != 0x80)
            bounds.push_back(i);
    bounds.push_back(text.size());
    return bounds;
}

CandidateLayout full_candidate(std::string_view text, HighlightList const& highlights)
{
    TruncationProjection p { text.size(), text.size(), { { ProjectionSegment::Kind::Source, { 0, text.size() }, { 0, text.size() } } } };
    return { foundation::SharedString(text), highlights, std::make_shared<TruncationProjection const>(std::move(p)), false };
}

CandidateLayout ellipsis_only_candidate(size_t source_len)
{
    size_t e = truncation_ellipsis.size();
    TruncationProjection p { source_len, e, { { ProjectionSegment::Kind::Ellipsis, { 0, source_len }, { 0, e } } } };
    return { foundation::SharedString(truncation_ellipsis), {}, std::make_shared<TruncationProjection const>(std::move(p)), true };
}

CandidateLayout candidate_from_segments(std::string_view text, CandidatePlan const& plan, HighlightList const& highlights)
{
    std::string display;
    display.reserve(text.size() + truncation_ellipsis.size());
    TruncationProjection p;
    p.source_len = text.size();
    bool truncated = false;
    for (auto const& span : plan) {
        size_t at = display.size();
        if (span.kind == CandidateSpan::Kind::Keep) {
            display.append(text.substr(span.range.start, span.range.len()));
            p.segments.push_back({ ProjectionSegment::Kind::Source, span.range, { at, display.size() } });
        } else {
            display.append(truncation_ellipsis);
            p.segments.push_back({ ProjectionSegment::Kind::Ellipsis, span.range, { at, display.size() } });
            truncated = true;
        }
    }
    p.display_len = display.size();

    // Highlights follow the kept text; elided parts vanish and the ellipsis is never highlighted.
    HighlightList remapped;
    for (auto const& s : p.segments) {
        if (s.kind != ProjectionSegment::Kind::Source)
            continue;
        for (auto const& h : highlights) {
            size_t start = std::max(h.start, s.source.start), end = std::min(h.end, s.source.end);
            if (start < end)
                remapped.push_back({ start - s.source.start + s.display.start, end - s.source.start + s.display.start, h.style });
        }
    }
    sort_highlights(remapped);
    return { foundation::SharedString(std::move(display)), std::move(remapped), std::make_shared<TruncationProjection const>(std::move(p)),
        truncated };
}

CandidateLayout candidate_with_focus_window(std::string_view text, HighlightList const& highlights, size_t start, size_t end)
{
    CandidatePlan plan;
    if (start > 0)
        plan.push_back({ CandidateSpan::Kind::Elide, { 0, start } });
    plan.push_back({ CandidateSpan::Kind::Keep, { start, end } });
    if (end < text.size())
        plan.push_back({ CandidateSpan::Kind::Elide, { end, text.size() } });
    return candidate_from_segments(text, plan, highlights);
}

MeasuredCandidate measure_candidate(TruncationShaper const& shaper, CandidateLayout candidate)
{
    auto runs = text_runs::text_runs_for_highlights(candidate.text, shaper.style, candidate.highlights);
    auto line = shape_laid_out_line(shaper.window, std::string(candidate.text.view()), std::move(runs), shaper.style);
    MeasuredCandidate measured { std::move(candidate), line->width(), std::nullopt };
    for (auto const& s : measured.layout.projection->segments) {
        if (s.kind == ProjectionSegment::Kind::Ellipsis) {
            measured.ellipsis_x = s.display.start >= line->len() ? line->width() : line->x_for_index(s.display.start);
            break;
        }
    }
    return measured;
}

CandidateLayout truncate_at_edge(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width, KeepEdge keep)
{
    auto bounds = char_boundaries(text);
    size_t n = bounds.size();
    if (n < 3)
        return ellipsis_only_candidate(text.size());
    size_t lo = 0, hi = n - 1;
    std::optional<CandidateLayout> best;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        CandidatePlan plan;
        if (keep == KeepEdge::Start) {
            size_t cut = bounds[mid + 1];
            plan = { { CandidateSpan::Kind::Keep, { 0, cut } }, { CandidateSpan::Kind::Elide, { cut, text.size() } } };
        } else {
            size_t cut = bounds[n - 2 - mid];
            plan = { { CandidateSpan::Kind::Elide, { 0, cut } }, { CandidateSpan::Kind::Keep, { cut, text.size() } } };
        }
        auto measured = measure_plan(shaper, text, highlights, plan);
        if (fits(measured.width, max_width)) {
            best = std::move(measured.layout);
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return best ? std::move(*best) : ellipsis_only_candidate(text.size());
}

CandidateLayout middle_truncation_candidate(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width)
{
    auto bounds = char_boundaries(text);
    size_t n = bounds.size();
    if (n < 3)
        return ellipsis_only_candidate(text.size());
    std::span<size_t const> inner(bounds.data() + 1, n - 2);
    auto better = [](MeasuredCandidate const& a, MeasuredCandidate const& b) {
        if (auto c = compare_widths(a.width, b.width); c != 0)
            return c > 0;
        auto const &pa = *a.layout.projection, &pb = *b.layout.projection;
        if (pa.kept_source_bytes() != pb.kept_source_bytes())
            return pa.kept_source_bytes() > pb.kept_source_bytes();
        auto imbalance = [](TruncationProjection const& p) {
            return std::abs(ptrdiff_t(kept_suffix(p)) - ptrdiff_t(kept_prefix(p)));
        };
        return imbalance(pa) < imbalance(pb);
    };
    std::optional<MeasuredCandidate> best;
    size_t ri = 0;
    for (size_t li = 0; li < inner.size();) {
        size_t left = inner[li], right = inner[ri];
        if (left < right) {
            auto measured = measure_plan(shaper, text, highlights,
                { { CandidateSpan::Kind::Keep, { 0, left } }, { CandidateSpan::Kind::Elide, { left, right } },
                    { CandidateSpan::Kind::Keep, { right, text.size() } } });
            if (fits(measured.width, max_width)) {
                if (!best || better(measured, *best))
                    best = std::move(measured);
                ++li;
                continue;
            }
        }
        if (ri + 1 == inner.size())
            break;
        ++ri;
    }
    if (best)
        return std::move(best->layout);
    return truncate_at_edge(shaper, text, highlights, max_width, KeepEdge::Start);
}

std::strong_ordering compare_focus_measured_candidates(TruncationProjection const& a, float a_width, TruncationProjection const& b,
    float b_width, TruncationRange focus)
{
    if (auto c = compare_widths(a_width, b_width); c != 0)
        return c;
    auto [as, ae] = visible_span(a);
    auto [bs, be] = visible_span(b);
    size_t a_len = as == SIZE_MAX ? 0 : ae - as, b_len = bs == SIZE_MAX ? 0 : be - bs;
    if (a_len != b_len)
        return a_len <=> b_len;
    auto off_centre = [&](size_t s, size_t e) -> size_t {
        if (s == SIZE_MAX)
            return SIZE_MAX;
        size_t centre = focus.start + focus.end, sum = s + e;
        return sum > centre ? sum - centre : centre - sum;
    };
    if (auto c = off_centre(bs, be) <=> off_centre(as, ae); c != 0)
        return c;
    return bs <=> as;
}

std::optional<MeasuredCandidate> maximize_focus_window_candidate(TruncationShaper const& shaper, std::string_view text,
    HighlightList const& highlights, std::span<size_t const> starts, std::span<size_t const> ends, TruncationRange focus, float max_width)
{
    if (starts.empty() || ends.empty())
        return std::nullopt;
    std::optional<MeasuredCandidate> best;
    size_t j = ends.size() - 1;
    for (size_t i = 0; i < starts.size();) {
        size_t s = starts[i], e = ends[j];
        if (s < e) {
            auto measured = measure_candidate(shaper, candidate_with_focus_window(text, highlights, s, e));
            if (fits(measured.width, max_width)) {
                if (!best
                    || compare_focus_measured_candidates(*measured.layout.projection, measured.width, *best->layout.projection, best->width, focus) > 0)
                    best = std::move(measured);
                ++i;
                continue;
            }
        }
        if (j == 0)
            break;
        --j;
    }
    return best;
}

CandidateLayout focus_truncation_candidate(TruncationShaper const& shaper, std::string_view text, HighlightList const& highlights,
    float max_width, TruncationRange focus)
{
    auto bounds = char_boundaries(text);
    size_t a = index_of(bounds, focus.start), b = index_of(bounds, focus.end);
    auto whole = measure_candidate(shaper, candidate_with_focus_window(text, highlights, focus.start, focus.end));
    if (fits(whole.width, max_width)) {
        if (a == SIZE_MAX || b == SIZE_MAX)
            return std::move(whole.layout);
        std::vector<size_t> starts(bounds.rend() - ptrdiff_t(a + 1), bounds.rend());
        std::vector<size_t> ends(bounds.begin() + ptrdiff_t(b), bounds.end());
        if (auto best = maximize_focus_window_candidate(shaper, text, highlights, starts, ends, focus, max_width))
            return std::move(best->layout);
        return std::move(whole.layout);
    }

    // The focus alone is too wide: grow a window around its middle, never past it.
    if (a == SIZE_MAX || b == SIZE_MAX || b <= a)
        return ellipsis_only_candidate(text.size());
    size_t mid = focus.start + (focus.end - focus.start) / 2;
    std::vector<std::pair<size_t, size_t>> seeds; // boundary indices
    if (size_t k = index_of(bounds, mid); k != SIZE_MAX && a < k && k < b) {
        seeds = { { k - 1, k }, { k, k + 1 } };
    } else {
        size_t p = size_t(std::upper_bound(bounds.begin(), bounds.end(), mid) - bounds.begin());
        p = std::clamp(p, a + 1, b);
        seeds = { { p - 1, p } };
    }
    std::optional<MeasuredCandidate> best;
    for (auto [ws, we] : seeds) {
        std::vector<size_t> starts, ends;
        for (size_t i = ws + 1; i-- > a;)
            starts.push_back(bounds[i]);
        for (size_t i = we; i <= b; ++i)
            ends.push_back(bounds[i]);
        auto found = maximize_focus_window_candidate(shaper, text, highlights, starts, ends, focus, max_width);
        if (found
            && (!best || compare_focus_measured_candidates(*found->layout.projection, found->width, *best->layout.projection, best->width, focus) > 0))
            best = std::move(found);
    }
    return best ? std::move(best->layout) : ellipsis_only_candidate(text.size());
}

}
