#pragma once

// Highlights: byte ranges of UTF-8 text with a style overlay, and their
// conversion into the text system's styled runs. Lists are kept sorted by
// start, then end (a stable sort); where highlights overlap, the one pushed
// last while walking the line styles the bytes until it ends.

#include "toolkit/element/text_backend.h"
#include "toolkit/text/text_run.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace widget_kit {

/// A style overlay: only the fields that are set change the base style.
struct HighlightStyle {
    std::optional<toolkit::TextColor> color = std::nullopt;
    std::optional<toolkit::FontWeight> font_weight = std::nullopt;
    std::optional<toolkit::FontStyle> font_style = std::nullopt;
    std::optional<toolkit::TextColor> background_color = std::nullopt;
    std::optional<toolkit::TextUnderline> underline = std::nullopt;
    std::optional<toolkit::StrikethroughStyle> strikethrough = std::nullopt;
    std::optional<float> fade_out = std::nullopt;
    friend bool operator==(HighlightStyle const&, HighlightStyle const&) = default;
};

struct Highlight {
    size_t start = 0;
    size_t end = 0;
    HighlightStyle style;
    friend bool operator==(Highlight const&, Highlight const&) = default;
};

using HighlightList = std::vector<Highlight>;
using SharedHighlights = std::shared_ptr<HighlightList const>;

/// Stable sort by start, then end.
void sort_highlights(HighlightList& list);

/// Walks a sorted highlight list along increasing offsets.
class HighlightCursor {
public:
    static HighlightCursor new_at_offset(HighlightList const& list, size_t offset);
    void advance_to_line_start(size_t offset);
    /// Appends the runs of the line at start..start+len to `out`.
    void append_line_runs(size_t line_start, size_t len, toolkit::Font const& font, toolkit::TextColor color,
        std::vector<toolkit::TextRun>& out);

private:
    struct Active {
        HighlightStyle const* style;
        size_t end;
    };
    HighlightList const* m_list = nullptr;
    size_t m_next = 0;
    std::vector<Active> m_active;
};

namespace highlight {

/// The runs of one line: the base font and colour where no highlight applies.
std::vector<toolkit::TextRun> runs_for_line(toolkit::Font const& font, toolkit::TextColor color, size_t line_start, size_t len,
    HighlightList const* highlights);
toolkit::TextRun text_run_for_style(toolkit::Font const& font, toolkit::TextColor& color, size_t len, HighlightStyle const* style);

}

namespace text_runs {

/// Sorted, disjoint, non-empty, inside the text and on character boundaries.
bool highlights_are_clean(std::string_view text, HighlightList const& list);
/// Clips to the text, moves ends to character boundaries, sorts and removes
/// overlaps (the earlier highlight keeps the bytes); a clean list is untouched.
void sanitize_highlights(std::string_view text, HighlightList& list);
/// Folds a style into a hash value (equal styles give equal hashes).
uint64_t hash_highlight_style(HighlightStyle const& style, uint64_t seed = 0);
/// Runs covering one line: highlights as they come (unsorted, overlapping,
/// out of range or inside a character are made safe first) over the base
/// style. An empty text gives one empty run without highlights, none with.
std::vector<toolkit::TextRun> text_runs_for_highlights(std::string_view text, toolkit::TextStyle const& base,
    HighlightList const& highlights);

}

}
