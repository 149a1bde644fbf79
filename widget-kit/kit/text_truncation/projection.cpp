#include "widget-kit/kit/text_truncation/projection.h"

#include <algorithm>

namespace widget_kit {

bool TruncationProjection::has_ellipsis() const
{
    return std::any_of(segments.begin(), segments.end(), [](auto const& s) { return s.kind == ProjectionSegment::Kind::Ellipsis; });
}

size_t TruncationProjection::display_to_source(size_t display, bool after_middle) const
{
    for (auto const& s : segments) {
        bool inside = display < s.display.end || (&s == &segments.back() && display <= s.display.end);
        if (!inside)
            continue;
        if (s.kind == ProjectionSegment::Kind::Source)
            return s.source.start + std::min(display - std::min(display, s.display.start), s.source.len());
        return after_middle ? s.source.end : s.source.start;
    }
    return source_len;
}

size_t TruncationProjection::source_to_display(size_t source) const
{
    for (auto const& s : segments) {
        bool inside = source < s.source.end || (&s == &segments.back() && source <= s.source.end);
        if (!inside || source < s.source.start)
            continue;
        if (s.kind == ProjectionSegment::Kind::Source)
            return s.display.start + (source - s.source.start);
        return source - s.source.start < (s.source.len() + 1) / 2 ? s.display.start : s.display.end;
    }
    return display_len;
}

size_t TruncationProjection::kept_source_bytes() const
{
    size_t kept = 0;
    for (auto const& s : segments)
        if (s.kind == ProjectionSegment::Kind::Source)
            kept += s.source.len();
    return kept;
}

}
