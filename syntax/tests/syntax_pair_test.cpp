#include "syntax/live/live_syntax_document.h"

#include <gtest/gtest.h>

using namespace syntax;
using L = DiffSyntaxLanguage;

namespace {

struct PairCase {
    std::string_view name;
    L language;
    std::string_view text;
    std::string_view caret_before; // the caret sits just before this piece
    std::string_view open;         // expected delimiter texts, empty for none
    std::string_view close;
    PairFamily family;
};

}

TEST(SyntaxPairs, PairAtTheCaretOrTheNarrowestEnclosingOne)
{
    PairCase const cases[] = {
        { "bracket under the caret", L::Rust, "fn f() { g(a, [1, 2]); }\n", "[1", "[", "]", PairFamily::Bracket },
        { "bracket just before the caret", L::Rust, "fn f() { g(a); }\n", "; }", "(", ")", PairFamily::Bracket },
        { "closing bracket finds its opener", L::Rust, "fn f() { g((a)); }\n", "); }", "(", ")", PairFamily::Bracket },
        { "enclosing pair", L::Rust, "fn f() { let x = 1; }\n", "x =", "{", "}", PairFamily::Bracket },
        { "html tags", L::Html, "<div><p>hi</p></div>\n", "hi", "<p>", "</p>", PairFamily::Tag },
        { "jsx elements", L::Tsx, "const a = <B x={1}>t</B>;\n", "t<", "<B x={1}>", "</B>", PairFamily::Tag },
        { "python string", L::Python, "x = \"abc\"\n", "bc", "\"", "\"", PairFamily::String },
        { "outside everything", L::Rust, "fn f() {}\nstatic X: u8 = 1;\n", "X:", "", "", PairFamily::Bracket },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        if (!tree_sitter_highlight_spec(c.language))
            continue;
        auto text = std::make_shared<std::string const>(c.text);
        auto document = LiveSyntaxDocument::create(c.language, text, nullptr, std::chrono::seconds(1));
        ASSERT_TRUE(document);
        auto caret = c.text.find(c.caret_before);
        ASSERT_NE(caret, std::string_view::npos);
        auto pair = document->snapshot().syntax_pair_at(caret);
        if (c.open.empty()) {
            EXPECT_FALSE(pair);
            continue;
        }
        ASSERT_TRUE(pair);
        EXPECT_EQ(c.text.substr(pair->open.first, pair->open.second - pair->open.first), c.open);
        EXPECT_EQ(c.text.substr(pair->close.first, pair->close.second - pair->close.first), c.close);
        EXPECT_EQ(pair->family, c.family);
    }
}
