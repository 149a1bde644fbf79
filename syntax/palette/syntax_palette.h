#pragma once

// The theme's syntax colours as one text style per token kind, so painting a
// token is a lookup by its kind. Light and dark themes differ only through
// their colours.

#include "syntax/highlight/syntax_token.h"
#include "toolkit/geometry/color.h"
#include "widget-kit/theme/app_theme.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace syntax {

struct SyntaxHighlightStyle {
    toolkit::Rgba color;
    std::optional<uint16_t> font_weight;
    bool italic = false;

    bool operator==(SyntaxHighlightStyle const&) const = default;
};

using SyntaxHighlightPalette = std::array<std::optional<SyntaxHighlightStyle>, syntax_token_kind_count>;

/// The theme's colour for a kind: none for `Plain`, and for `Variable` and
/// `Label` when the theme leaves them unset.
std::optional<toolkit::Rgba> syntax_highlight_color(widget_kit::SyntaxColors const& colors, SyntaxTokenKind kind);

SyntaxHighlightPalette syntax_highlight_palette(widget_kit::SyntaxColors const& colors);

/// A styled byte range of one painted line.
struct SyntaxHighlightRun {
    uint64_t start = 0;
    uint64_t end = 0;
    SyntaxHighlightStyle style;

    bool operator==(SyntaxHighlightRun const&) const = default;
};

/// One run per token that starts inside the line and whose kind has a style,
/// over start .. min(end, length), in token order; `runs` is emptied first.
void prepared_document_line_highlights_from_tokens_into(SyntaxHighlightPalette const& palette, uint64_t length,
    std::span<SyntaxToken const> tokens, std::vector<SyntaxHighlightRun>& runs);

/// Which kinds the palette styles (a live snapshot paints only those).
std::array<bool, syntax_token_kind_count> kinds_with_style(SyntaxHighlightPalette const& palette);

}
