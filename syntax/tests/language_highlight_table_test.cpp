#include "syntax/tests/highlight_test_support.h"

#include <gtest/gtest.h>

using namespace syntax;
using namespace syntax::testing;

namespace {

using K = SyntaxTokenKind;

struct Probe {
    std::string_view piece;
    SyntaxTokenKind kind;
};

struct Snippet {
    DiffSyntaxLanguage language;
    std::string_view text;
    Probe keyword;
    Probe string;
    Probe comment;
    Probe name;
};

constexpr Snippet SNIPPETS[] = {
#define S(variant, text, keyword, keyword_kind, string, string_kind, comment, comment_kind, name, name_kind) \
    { DiffSyntaxLanguage::variant, text, { keyword, K::keyword_kind }, { string, K::string_kind },          \
        { comment, K::comment_kind }, { name, K::name_kind } },
#include "syntax/tests/language_snippets.inc"
#undef S
};
static_assert(std::size(SNIPPETS) == diff_syntax_language_count);

}

TEST(LanguageHighlightTable, EveryLanguagePaintsKeywordStringCommentAndName)
{
    for (auto const& snippet : SNIPPETS) {
        SCOPED_TRACE(std::string(diff_syntax_language_name(snippet.language)));
        bool bound = language_has_grammar_binding(snippet.language);
        auto const* spec = tree_sitter_highlight_spec(snippet.language);
        if (bound && !spec) {
            // This build could not fetch the grammar: the heuristic paints it.
            std::printf("grammar of %s missing from this build\n",
                std::string(diff_syntax_language_name(snippet.language)).c_str());
            continue;
        }
        auto highlighted = highlight_text(snippet.language, snippet.text);
        EXPECT_EQ(highlighted.from_grammar, bound);
        for (auto const& probe : { snippet.keyword, snippet.string, snippet.comment, snippet.name }) {
            if (probe.piece.empty())
                continue;
            SCOPED_TRACE(std::string(probe.piece) + "\n" + highlighted.describe());
            auto kind = highlighted.kind_at(probe.piece);
            ASSERT_TRUE(kind.has_value());
            EXPECT_EQ(syntax_token_kind_name(*kind), syntax_token_kind_name(probe.kind));
        }
    }
}

// Prints what every snippet highlights as (run by hand when a grammar or a
// query changes).
TEST(LanguageHighlightTable, DISABLED_Dump)
{
    for (auto const& snippet : SNIPPETS) {
        auto highlighted = highlight_text(snippet.language, snippet.text);
        auto kind = [&](Probe const& probe) -> std::string {
            if (probe.piece.empty())
                return "-";
            auto found = highlighted.kind_at(probe.piece);
            return found ? std::string(syntax_token_kind_name(*found)) : "none";
        };
        std::printf("%s grammar=%d kw=%s str=%s com=%s name=%s\n",
            std::string(diff_syntax_language_name(snippet.language)).c_str(), highlighted.from_grammar,
            kind(snippet.keyword).c_str(), kind(snippet.string).c_str(), kind(snippet.comment).c_str(),
            kind(snippet.name).c_str());
    }
}

TEST(LanguageHighlightTable, MakefileOrdinaryTargetsAreFunctionsDirectivesAreNot)
{
    if (!tree_sitter_highlight_spec(DiffSyntaxLanguage::Make))
        GTEST_SKIP() << "no Makefile grammar in this build";
    auto highlighted = highlight_text(DiffSyntaxLanguage::Make, ".PHONY: build\nbuild: main.o\n%.o: %.c\n\tcc -c $<\n");
    EXPECT_EQ(highlighted.kind_at("build:"), SyntaxTokenKind::Function) << highlighted.describe();
    EXPECT_NE(highlighted.kind_at(".PHONY"), SyntaxTokenKind::Function);
    EXPECT_NE(highlighted.kind_at("%.o:"), SyntaxTokenKind::Function);
}
