#include "syntax/streamed/streamed_line_highlights.h"

#include <gtest/gtest.h>

using namespace syntax;
using foundation::file_diff::FileDiffLineText;
using L = DiffSyntaxLanguage;
using K = SyntaxTokenKind;

namespace {

// The kinds of the window's tokens as "text=Kind" pieces.
std::string describe(std::string const& line, uint64_t start, uint64_t end, L language)
{
    FileDiffLineText text(line);
    auto tokens = streamed_line_slice_tokens(text, language, { start, end }, { start, end });
    if (!tokens)
        return "<none>";
    std::string out;
    for (auto const& token : *tokens) {
        if (!out.empty())
            out += ' ';
        out += line.substr(start + token.start, token.end - token.start) + "="
            + std::string(syntax_token_kind_name(token.kind));
    }
    return out;
}

}

TEST(StreamedLineSlices, StateOpenedFarBeforeTheWindowIsCarriedIntoIt)
{
    std::string filler(1'000'000, 'x');
    struct Case {
        std::string_view name;
        L language;
        std::string line;
        std::string_view window; // the window starts at this piece
        size_t window_length;
        std::string_view expected;
    } const cases[] = {
        { "block comment", L::C, "/*" + filler + "END */ if x;", "END", 11, "END */=Comment if=Keyword" },
        { "unterminated string", L::JavaScript, "\"" + filler + "tail", "tail", 4, "tail=String" },
        { "line comment", L::Python, "# " + filler + "if x", "if", 4, "if x=Comment" },
        { "lua block", L::Lua, "--[[" + filler + "]] local", "]]", 8, "]]=Comment local=Keyword" },
        { "powershell block", L::PowerShell, "<#" + filler + "#> if", "#>", 5, "#>=Comment if=Keyword" },
        { "escaped quote across chunks", L::Rust, "\"" + std::string(262'143, 'a') + "\\\"still\" fn", "still", 11,
            "still\"=String fn=Keyword" },
        { "proto block is not carried", L::Proto, "/*" + filler + " message */", "message", 7, "message=Keyword" },
        { "html contraction opens no string", L::Html, filler + " don't <!-- c", "<!--", 6, "<!-- c=Comment" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        auto start = c.line.rfind(c.window);
        ASSERT_NE(start, std::string::npos);
        EXPECT_EQ(describe(c.line, start, start + c.window_length, c.language), c.expected);
    }
}

TEST(StreamedLineSlices, EmptyWindowsGiveNoRunsAndLinesAreCachedPerThread)
{
    FileDiffLineText text(std::string(100'000, 'a'));
    auto none = syntax_highlights_for_streamed_line_slice_heuristic({}, text, L::C, { 200'000, 200'010 }, { 10, 20 });
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    auto before = streamed_line_cache_counts();
    for (int i = 0; i < 17; ++i) {
        FileDiffLineText line(std::string(1'000 + i, 'b'));
        streamed_line_slice_tokens(line, L::C, { 500, 600 }, { 500, 600 });
    }
    auto after = streamed_line_cache_counts();
    EXPECT_EQ(after.entries, streamed_line_cache_capacity);
    EXPECT_GE(after.evictions, before.evictions + 1);
}
