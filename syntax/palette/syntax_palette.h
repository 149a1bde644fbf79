#pragma once

// The theme's syntax colours as one text style per token kind, so painting a
// token is a lookup by its kind. Light and dark themes differ only through
// their colours.

#include "syntax/highlight/syntax_token.h"
#include "toolkit/geometry/color.h"
#include "widget-kit/theme/app_theme.h"

#include <array>
#include <optional>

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

/// Which kinds the palette styles (a live snapshot paints only those).
std::array<bool, syntax_token_kind_count> kinds_with_style(SyntaxHighlightPalette const& palette);

}
