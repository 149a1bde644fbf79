#include "syntax/palette/syntax_palette.h"

#include <gtest/gtest.h>

using namespace syntax;
using K = SyntaxTokenKind;

namespace {

widget_kit::SyntaxColors numbered_colors()
{
    widget_kit::SyntaxColors colors {};
    float next = 1;
#define QUILLMERE_REQUIRED_COLOR(name) colors.name = toolkit::Rgba { next++ / 100, 0, 0, 1 };
#define QUILLMERE_OPTIONAL_COLOR(name) colors.name = toolkit::Rgba { next++ / 100, 0, 0, 1 };
    QUILLMERE_SYNTAX_COLORS(QUILLMERE_REQUIRED_COLOR, QUILLMERE_OPTIONAL_COLOR)
#undef QUILLMERE_REQUIRED_COLOR
#undef QUILLMERE_OPTIONAL_COLOR
    return colors;
}

}

TEST(SyntaxPalette, EveryKindTakesTheThemeColourAtItsPosition)
{
    auto palette = syntax_highlight_palette(numbered_colors());
    EXPECT_FALSE(palette[0]);
    for (size_t kind = 1; kind < syntax_token_kind_count; ++kind) {
        SCOPED_TRACE(std::string(syntax_token_kind_name(K(kind))));
        ASSERT_TRUE(palette[kind]);
        EXPECT_FLOAT_EQ(palette[kind]->color.r, float(kind) / 100);
        EXPECT_EQ(palette[kind]->italic, K(kind) == K::CommentDoc);
        EXPECT_EQ(palette[kind]->font_weight.has_value(), K(kind) == K::KeywordControl);
    }
    EXPECT_EQ(palette[size_t(K::KeywordControl)]->font_weight, 600);
}

TEST(SyntaxPalette, UnsetVariableAndLabelPaintNothing)
{
    auto colors = numbered_colors();
    colors.variable.reset();
    colors.label.reset();
    auto palette = syntax_highlight_palette(colors);
    EXPECT_FALSE(palette[size_t(K::Variable)]);
    EXPECT_FALSE(palette[size_t(K::Label)]);
    EXPECT_TRUE(palette[size_t(K::Property)]);
}
