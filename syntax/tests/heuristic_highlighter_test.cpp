#include "syntax/heuristic/heuristic_highlighter.h"
#include "syntax/heuristic/single_line_tokens.h"
#include "syntax/highlight/highlight_spec.h"

#include <gtest/gtest.h>

using namespace syntax;
using L = DiffSyntaxLanguage;
using K = SyntaxTokenKind;

namespace {

// A line's tokens written as "text=Kind" pieces, for readable expectations.
std::string describe(std::string_view line, std::vector<SyntaxToken> const& tokens)
{
    std::string out;
    for (auto const& token : tokens) {
        if (!out.empty())
            out += ' ';
        out += std::string(line.substr(token.start, token.end - token.start)) + "="
            + std::string(syntax_token_kind_name(token.kind));
    }
    return out;
}

struct LineCase {
    L language;
    std::string_view line;
    std::string_view expected;
};

}

TEST(HeuristicHighlighter, LinesByLanguage)
{
    LineCase const cases[] = {
        { L::Rust, "", "" },
        { L::Rust, "    ", "" },
        { L::Rust, "let s = \"a\\\"b\"; // done", "let=Keyword \"a\\\"b\"=String // done=Comment" },
        { L::C, "/* a */ x /* b", "/* a */=Comment /* b=Comment" },
        { L::C, "/*/ x", "/*/=Comment" },
        { L::Lua, "--[[ c ]] local x", "--[[ c ]]=Comment local=Keyword" },
        { L::Lua, "x -- rest", "-- rest=Comment" },
        { L::Haskell, "a --> b", "" },
        { L::Haskell, "f' x -- c", "-- c=Comment" },
        { L::VisualBasic, "Dim x ' c", "Dim=Keyword ' c=Comment" },
        { L::VisualBasic, "REM\tnote", "REM\tnote=Comment" },
        { L::VisualBasic, "Remark x", "" },
        { L::VisualBasic, "x REM", "" },
        { L::Html, "don't stop", "" },
        { L::Html, "a = 'x'", "'x'=String" },
        { L::Python, "x = `y`", "" },
        { L::Bash, "x=`y`", "`y`=String" },
        { L::Yaml, "  - key: value # c", "-=Punctuation key=Property :=Punctuation value=String # c=Comment" },
        { L::Yaml, "a: yes", "a=Property :=Punctuation yes=Boolean" },
        { L::Yaml, "a: Yes", "a=Property :=Punctuation Yes=String" },
        { L::Yaml, "a: ~", "a=Property :=Punctuation ~=Constant" },
        { L::Yaml, "a: -1.5e+3", "a=Property :=Punctuation -1.5e+3=Number" },
        { L::Yaml, "a: |", "a=Property :=Punctuation |=Punctuation" },
        { L::Yaml, "a: \"q\" # c", "a=Property :=Punctuation \"q\"=String # c=Comment" },
        { L::Yaml, "key:", "key=Property :=Punctuation" },
        { L::Yaml, "- true", "-=Punctuation true=Keyword" },
        { L::Conf, "<Directory /x>", "<Directory=Tag" },
        { L::Conf, "</Directory>", "</Directory>=Tag" },
        { L::Conf, "Listen 80 {", "Listen=Property 80=Number {=PunctuationBracket" },
        { L::Conf, "; c", "; c=Comment" },
        { L::DotEnv, "NAME=1 # c", "NAME=Property 1=Number # c=Comment" },
        { L::Css, ".my-box, #main-id {", ".my-box=Type #main-id=Type" },
        { L::Css, "a.", "" },
        { L::C, "0x1Fz 1_000.5", "0x1=Number 1_000.5=Number" },
        { L::Python, "True true None", "True=Keyword None=Keyword" },
        { L::Sql, "SELECT Select select", "SELECT=Keyword Select=Keyword select=Keyword" },
        { L::Dockerfile, "FROM from", "FROM=Keyword" },
        { L::CMake, "if IF TRUE true", "if=Keyword TRUE=Keyword" },
        { L::ObjectiveC, "YES NO", "YES=Keyword NO=Keyword" },
        { L::Clojure, "(when-let [x])", "let=Keyword" },
    };
    std::vector<SyntaxToken> tokens;
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(diff_syntax_language_name(c.language)) + ": " + std::string(c.line));
        syntax_tokens_for_line_heuristic_into(c.line, c.language, tokens);
        EXPECT_EQ(describe(c.line, tokens), c.expected);
    }
}

TEST(HeuristicHighlighter, YamlScalarTests)
{
    for (std::string_view number : { "1_000", "+1.5e-3", ".5", "1e", "1.2.3" })
        EXPECT_TRUE(yaml_heuristic_is_plain_number(number)) << number;
    for (std::string_view other : { "+", "e", "0x1F", "abc" })
        EXPECT_FALSE(yaml_heuristic_is_plain_number(other)) << other;
}

TEST(SingleLineTokens, MarkdownLineRule)
{
    LineCase const cases[] = {
        { L::Markdown, "  ```rust", "  ```rust=Keyword" },
        { L::Markdown, "  > quoted", "> quoted=Comment" },
        { L::Markdown, "## Title", "## Title=Keyword" },
        { L::Markdown, "#Title", "" },
        { L::Markdown, "####### seven", "" },
        { L::Markdown, "a `b` c `d`", "`b`=String `d`=String" },
        { L::Markdown, "``a`b``", "``a`b``=String" },
        { L::Markdown, "x `open", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(describe(c.line, syntax_tokens_for_line_uncached(c.line, c.language, false)), c.expected);
    }
}

TEST(SingleLineTokens, SharedSlicesAreCachedPerLineLanguageAndMode)
{
    EXPECT_EQ(syntax_tokens_for_line_shared("", L::Rust, false), empty_line_syntax_tokens());
    auto first = syntax_tokens_for_line_shared("let x = 1;", L::Rust, false);
    EXPECT_EQ(syntax_tokens_for_line_shared("let x = 1;", L::Rust, false), first);
    EXPECT_NE(syntax_tokens_for_line_shared("let x = 1;", L::Rust, true), first);
    std::string long_line(513, 'a');
    EXPECT_NE(syntax_tokens_for_line_shared(long_line, L::Rust, false),
        syntax_tokens_for_line_shared(long_line, L::Rust, false));
    std::string exact(512, 'a');
    EXPECT_EQ(syntax_tokens_for_line_shared(exact, L::Rust, false), syntax_tokens_for_line_shared(exact, L::Rust, false));
    for (int i = 0; i < 300; ++i)
        syntax_tokens_for_line_shared("x" + std::to_string(i), L::Python, false);
    EXPECT_EQ(single_line_cache_size(), single_line_cache_capacity);
}

TEST(SingleLineTokens, PhpLineIsParsedAsCodeWithoutThePrefix)
{
    if (!tree_sitter_highlight_spec(L::Php))
        GTEST_SKIP() << "no PHP grammar in this build";
    std::string_view line = "echo \"s\";";
    auto tokens = syntax_tokens_for_line_uncached(line, L::Php, false);
    ASSERT_FALSE(tokens.empty());
    for (auto const& token : tokens)
        EXPECT_LE(token.end, line.size());
    EXPECT_EQ(describe(line, tokens).find("\"s\"=String") != std::string::npos, true) << describe(line, tokens);
}
