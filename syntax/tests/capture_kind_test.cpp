#include "syntax/highlight/syntax_token.h"

#include <gtest/gtest.h>

using namespace syntax;
using K = SyntaxTokenKind;

TEST(SyntaxKindFromCaptureName, ExactNamesAndDottedFallback)
{
    struct Case {
        std::string_view name;
        std::optional<K> expected;
    } const cases[] = {
        { "keyword", K::Keyword },
        { "keyword.return", K::Keyword },
        { "keyword.control", K::KeywordControl },
        { "type.qualifier", K::Type },
        { "function.builtin", K::Function },
        { "function.method.call", K::FunctionMethod },
        { "punctuation.bracket.jsx", K::PunctuationBracket },
        { "string.special.path", K::StringSpecial },
        { "constant.builtin.boolean", K::ConstantBuiltin },
        { "text.emphasis", std::nullopt },
        { "text.jsx", std::nullopt },
        { "none", std::nullopt },
        { "spell", std::nullopt },
        { "_lang", std::nullopt },
        { "embedded", std::nullopt },
        { "punctuation.list_marker.markup", K::PunctuationListMarker },
        { "function.special.definition.very.long.name", K::FunctionSpecial },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(syntax_kind_from_capture_name(c.name), c.expected);
    }
}
