#include "syntax/live/live_syntax_document.h"
#include "syntax/occurrences/name_occurrences.h"

#include <gtest/gtest.h>

using namespace syntax;
using L = DiffSyntaxLanguage;

TEST(NameOccurrences, NameLikeTexts)
{
    for (std::string_view name : { "value", "_private", ".hidden", "$x", "%hash", "@array", "kebab-case", "item2",
             "\xC3\xA9t\xC3\xA9" })
        EXPECT_TRUE(is_name(name)) << name;
    for (std::string_view other : { "", "$", "42", "_", "two words", "$1" })
        EXPECT_FALSE(is_name(other)) << other;
}

TEST(NameOccurrences, OnlyWholeNameTokensOutsideCommentsAndStrings)
{
    if (!tree_sitter_highlight_spec(L::Rust))
        GTEST_SKIP() << "no Rust grammar in this build";
    std::string text = "fn f(count: u32) -> u32 {\n    // count here\n    let countdown = \"count\";\n"
                       "    let recount = count + 1;\n    count\n}\n";
    auto document = LiveSyntaxDocument::create(L::Rust, std::make_shared<std::string const>(text), nullptr,
        std::chrono::seconds(1));
    ASSERT_TRUE(document);
    auto first = text.find("count");
    // A click just after the name still selects it.
    auto found = syntax_occurrences_at(document->tree(), text, first + 5);
    ASSERT_TRUE(found);
    std::vector<std::pair<uint64_t, uint64_t>> expected;
    for (auto at : { first, text.find("count + 1"), text.find("count\n}") })
        expected.emplace_back(at, at + 5);
    EXPECT_EQ(found->ranges, expected);
    EXPECT_EQ(found->target, expected.front());
    // A word inside a comment is no name.
    EXPECT_FALSE(syntax_occurrences_at(document->tree(), text, text.find("here") + 1));
}
