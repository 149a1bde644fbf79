#include "syntax/palette/syntax_palette.h"

#include <algorithm>

namespace syntax {

std::optional<toolkit::Rgba> syntax_highlight_color(widget_kit::SyntaxColors const& colors, SyntaxTokenKind kind)
{
    // The theme lists its colours in kind order, from kind 1 on.
    std::array<std::optional<toolkit::Rgba>, syntax_token_kind_count> by_kind {};
    size_t next = 1;
#define QUILLMERE_REQUIRED_COLOR(name) by_kind[next++] = colors.name;
#define QUILLMERE_OPTIONAL_COLOR(name) by_kind[next++] = colors.name;
    QUILLMERE_SYNTAX_COLORS(QUILLMERE_REQUIRED_COLOR, QUILLMERE_OPTIONAL_COLOR)
#undef QUILLMERE_REQUIRED_COLOR
#undef QUILLMERE_OPTIONAL_COLOR
    return by_kind[size_t(kind)];
}

SyntaxHighlightPalette syntax_highlight_palette(widget_kit::SyntaxColors const& colors)
{
    SyntaxHighlightPalette palette {};
    for (size_t value = 1; value < syntax_token_kind_count; ++value) {
        auto kind = SyntaxTokenKind(value);
        auto color = syntax_highlight_color(colors, kind);
        if (!color)
            continue;
        SyntaxHighlightStyle style { *color, std::nullopt, false };
        if (kind == SyntaxTokenKind::CommentDoc)
            style.italic = true;
        if (kind == SyntaxTokenKind::KeywordControl)
            style.font_weight = 600;
        palette[value] = style;
    }
    return palette;
}

std::array<bool, syntax_token_kind_count> kinds_with_style(SyntaxHighlightPalette const& palette)
{
    std::array<bool, syntax_token_kind_count> styled {};
    for (size_t kind = 0; kind < syntax_token_kind_count; ++kind)
        styled[kind] = palette[kind].has_value();
    return styled;
}

void prepared_document_line_highlights_from_tokens_into(SyntaxHighlightPalette const& palette, uint64_t length,
    std::span<SyntaxToken const> tokens, std::vector<SyntaxHighlightRun>& runs)
{
    runs.clear();
    for (auto const& token : tokens) {
        if (token.start >= token.end || token.start >= length)
            continue;
        if (auto const& style = palette[size_t(token.kind)])
            runs.push_back({ token.start, std::min(token.end, length), *style });
    }
}

}
