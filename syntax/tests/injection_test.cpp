#include "syntax/prepared/injections.h"
#include "syntax/tests/highlight_test_support.h"

#include <gtest/gtest.h>

using namespace syntax;
using namespace syntax::testing;
using K = SyntaxTokenKind;

namespace {

struct InjectionCase {
    std::string_view name;
    DiffSyntaxLanguage host;
    std::string_view text;
    std::string_view piece;
    SyntaxTokenKind kind;
};

}

// The injected language paints inside its host: the kinds below come from
// the injected grammar, which the host's own query never produces there.
TEST(LanguageInjections, InjectedTextIsHighlightedInItsOwnLanguage)
{
    InjectionCase const cases[] = {
        { "markdown fence", DiffSyntaxLanguage::Markdown, "Text\n\n```rust\nfn main() { let x = \"s\"; }\n```\n", "fn",
            K::Keyword },
        { "markdown fence string", DiffSyntaxLanguage::Markdown, "```python\nx = \"s\"  # note\n```\n", "# note",
            K::Comment },
        { "html script", DiffSyntaxLanguage::Html, "<script>\nconst x = \"s\";\n</script>\n", "const", K::Keyword },
        { "html style", DiffSyntaxLanguage::Html, "<style>\n/* c */ .box { color: red; }\n</style>\n", "/* c",
            K::Comment },
        { "svelte script", DiffSyntaxLanguage::Svelte, "<script>\n  let count = 0;\n</script>\n<p>{count}</p>\n", "let",
            K::Keyword },
        { "vue script", DiffSyntaxLanguage::Vue,
            "<template><p>{{ msg }}</p></template>\n<script>\nexport default { data() { return 1 } }\n</script>\n",
            "export", K::Keyword },
        { "vue typescript", DiffSyntaxLanguage::Vue, "<script lang=\"ts\">\ninterface P { a: string }\n</script>\n",
            "interface", K::Keyword },
        { "html ld+json", DiffSyntaxLanguage::Html,
            "<script type=\"application/ld+json\">\n{\"key\": 1}\n</script>\n", "\"key\"", K::Property },
        { "html onclick", DiffSyntaxLanguage::Html, "<button onclick=\"go(1)\">x</button>\n", "1)", K::Number },
        { "makefile recipe", DiffSyntaxLanguage::Make, "all:\n\tif true; then echo x; fi\n", "if", K::Keyword },
        { "vue interpolation call", DiffSyntaxLanguage::Vue, "<template><p>{{ format(1) }}</p></template>\n", "1)",
            K::Number },
        { "go regexp pattern", DiffSyntaxLanguage::Go,
            "package m\nvar r = regexp.MustCompile(`(a|b)+`)\nvar s = strings.Repeat(\"(x)\", 2)\n", "(a",
            K::PunctuationBracket },
        { "vue style", DiffSyntaxLanguage::Vue, "<style>\n/* c */ p { color: red; }\n</style>\n", "/* c", K::Comment },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        if (!tree_sitter_highlight_spec(c.host))
            continue;
        auto highlighted = highlight_text(c.host, c.text);
        SCOPED_TRACE(highlighted.describe());
        auto kind = highlighted.kind_at(c.piece);
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(syntax_token_kind_name(*kind), syntax_token_kind_name(c.kind));
    }
}

TEST(LanguageInjections, VueScriptWithTypeAndLangIsInjectedOnceAndBarePathsNotAtAll)
{
    auto const* spec = tree_sitter_highlight_spec(DiffSyntaxLanguage::Vue);
    if (!spec)
        GTEST_SKIP() << "no Vue grammar in this build";
    std::string text = "<template><p>{{ a.b.c }}</p></template>\n<script type=\"text/javascript\" lang=\"ts\">\nlet x = 1;\n</script>\n";
    auto starts = compute_line_starts(text);
    auto* parser = ts_parser_new();
    ts_parser_set_language(parser, spec->language);
    SyntaxTree tree(ts_parser_parse_string(parser, nullptr, text.data(), uint32_t(text.size())));
    ts_parser_delete(parser);
    auto matches = collect_treesitter_injection_matches_for_line_window_at(tree.get(), *spec, text, starts, 0,
        starts.size(), 1, 0);
    ASSERT_EQ(matches.single.size(), 1u);
    EXPECT_EQ(matches.single[0].language, DiffSyntaxLanguage::TypeScript);
    EXPECT_EQ(text.substr(matches.single[0].content_start, 9), "let x = 1");
}

TEST(LanguageInjections, HtmlTemplateScriptIsNotInjected)
{
    if (!tree_sitter_highlight_spec(DiffSyntaxLanguage::Html))
        GTEST_SKIP() << "no HTML grammar in this build";
    auto highlighted = highlight_text(DiffSyntaxLanguage::Html,
        "<script type=\"text/template\">\nconst x = 1;\n</script>\n");
    EXPECT_FALSE(highlighted.kind_at("const").has_value()) << highlighted.describe();
}

TEST(LanguageInjections, MarkdownFenceWithUnknownLanguageKeepsHostTokensOnly)
{
    if (!tree_sitter_highlight_spec(DiffSyntaxLanguage::Markdown))
        GTEST_SKIP() << "no Markdown grammar in this build";
    auto highlighted = highlight_text(DiffSyntaxLanguage::Markdown, "```nosuchlang\nfn main() {}\n```\n");
    auto kind = highlighted.kind_at("fn");
    EXPECT_TRUE(!kind || *kind != K::Keyword) << highlighted.describe();
}

TEST(LanguageInjections, GoStringsOutsideTheRegexpFunctionsStayStrings)
{
    if (!tree_sitter_highlight_spec(DiffSyntaxLanguage::Go))
        GTEST_SKIP() << "no Go grammar in this build";
    auto highlighted = highlight_text(DiffSyntaxLanguage::Go, "package m\nvar s = strings.Repeat(\"(x)\", 2)\n");
    EXPECT_EQ(highlighted.kind_at("(x)"), K::String) << highlighted.describe();
}
