#include "syntax/highlight/highlight_spec.h"
#include "syntax/pairs/display_offsets.h"
#include "syntax/pairs/prepared_document_clicks.h"

#include <gtest/gtest.h>

using namespace syntax;
using L = DiffSyntaxLanguage;

namespace {

std::optional<PreparedSyntaxTreeState> prepared(L language, std::string_view text)
{
    auto request = treesitter_document_parse_request_from_input_with_reuse(language,
        treesitter_document_input_from_text(text), nullptr, nullptr);
    if (!request)
        return std::nullopt;
    auto data = parse_treesitter_document_core(*request, std::nullopt, {}, nullptr);
    return data ? data->tree_state : std::nullopt;
}

}

TEST(DisplayOffsets, TabsTakeFourColumns)
{
    std::string_view line = "\tab";
    EXPECT_EQ(diff_text_display_len(line), 6u);
    EXPECT_EQ(clicked_raw_offset_for_display_offset(line, 2), 0u);
    EXPECT_EQ(clicked_raw_offset_for_display_offset(line, 4), 1u);
    EXPECT_EQ(clicked_raw_offset_for_display_offset(line, 6), 3u);
    EXPECT_FALSE(clicked_raw_offset_for_display_offset(line, 7));
    EXPECT_EQ(display_offset_for_raw_offset(line, 1), 4u);
    EXPECT_EQ(display_offset_for_raw_offset("plain", 9), 5u);
}

TEST(PreparedDocumentClicks, PairInsideAnInjectedScriptHasDocumentOffsets)
{
    if (!tree_sitter_highlight_spec(L::Html) || !tree_sitter_highlight_spec(L::JavaScript))
        GTEST_SKIP() << "no HTML or JavaScript grammar in this build";
    std::string text = "<div>\n<script>\n\tf(a[1]);\n</script>\n</div>\n";
    auto document = prepared(L::Html, text);
    ASSERT_TRUE(document);
    // Line 2 is "\tf(a[1]);" (the tab takes display columns 0 to 3): a click
    // on "1" finds the "[" just before it and its partner.
    auto spans = prepared_document_syntax_pair_at_display_offset(*document, 2, 8);
    ASSERT_TRUE(spans);
    EXPECT_EQ(spans->family, PairFamily::Bracket);
    EXPECT_EQ(spans->open, (std::vector<PreparedSyntaxPairSpan> { { 7, 8, 2 } }));
    EXPECT_EQ(spans->close, (std::vector<PreparedSyntaxPairSpan> { { 9, 10, 2 } }));
    auto tags = prepared_document_syntax_pair_at_display_offset(*document, 0, 5);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->family, PairFamily::Tag);
    EXPECT_EQ(tags->close, (std::vector<PreparedSyntaxPairSpan> { { 0, 6, 4 } }));
    EXPECT_FALSE(prepared_document_syntax_pair_at_display_offset(*document, 2, 40));
}

TEST(PreparedDocumentClicks, OccurrencesOfTheClickedName)
{
    if (!tree_sitter_highlight_spec(L::Python))
        GTEST_SKIP() << "no Python grammar in this build";
    std::string text = "total = 1\n# total here\n\tprint(total, subtotal)\n";
    auto document = prepared(L::Python, text);
    ASSERT_TRUE(document);
    auto spans = prepared_document_occurrences_at_display_offset(*document, 0, 2);
    ASSERT_TRUE(spans);
    EXPECT_EQ(*spans, (std::vector<PreparedSyntaxPairSpan> { { 0, 5, 0 }, { 10, 15, 2 } }));
}
