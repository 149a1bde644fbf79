#include "syntax/live/live_syntax_document.h"
#include "syntax/prepared/document_parse.h"

#include "syntax/tests/highlight_test_support.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>
#include <future>
#include <string>

using namespace syntax;
using syntax::testing::shared;
using L = DiffSyntaxLanguage;

namespace {

// Applies a replacement and syncs, as an editor does after each keystroke.
LiveSyntaxSyncResult apply_edit(LiveSyntaxDocument& document, std::string& text, uint64_t start, uint64_t removed,
    std::string_view inserted)
{
    text.replace(start, removed, inserted);
    LiveSyntaxEdit edit { { start, start + removed }, { start, start + inserted.size() } };
    return document.sync_with_budget(shared(text), nullptr, edit, std::chrono::seconds(1));
}

std::string large_rust_file(size_t functions)
{
    std::string text;
    for (size_t i = 0; i < functions; ++i)
        text += "fn f" + std::to_string(i) + "(x: u32) -> u32 { let s = \"s\"; x + " + std::to_string(i) + " }\n";
    return text;
}

}

TEST(LiveSyntaxDocument, EditedTreeGivesTheTokensOfAFreshParse)
{
    if (!tree_sitter_highlight_spec(L::Rust))
        GTEST_SKIP() << "no Rust grammar in this build";
    std::string text = "fn main() {\n    let x = 1;\n}\n";
    auto document = LiveSyntaxDocument::create(L::Rust, shared(text), nullptr, std::chrono::seconds(1));
    ASSERT_TRUE(document);
    struct Step {
        uint64_t start;
        uint64_t removed;
        std::string_view inserted;
    } const steps[] = {
        { 26, 0, "\n    // note\n" },
        { 4, 4, "start" },
        { 0, 0, "/* head */ " },
        { 27, 0, " let s = \"unterminated" },
        { 49, 0, "\";" },
        { 0, 11, "" },
    };
    for (auto const& step : steps) {
        ASSERT_EQ(apply_edit(*document, text, std::min<uint64_t>(step.start, text.size()), step.removed, step.inserted),
            LiveSyntaxSyncResult::Reparsed);
    }
    auto fresh = LiveSyntaxDocument::create(L::Rust, shared(text), nullptr, std::chrono::seconds(1));
    ASSERT_TRUE(fresh);
    auto live_spans = document->snapshot().highlights_for_byte_range(0, text.size());
    auto fresh_spans = fresh->snapshot().highlights_for_byte_range(0, text.size());
    EXPECT_FALSE(live_spans.empty());
    EXPECT_EQ(live_spans, fresh_spans);
}

TEST(LiveSyntaxDocument, ParsePastItsBudgetIsDeferredAndFinishedInTheBackground)
{
    if (!tree_sitter_highlight_spec(L::Rust))
        GTEST_SKIP() << "no Rust grammar in this build";
    std::string text = large_rust_file(20'000);
    auto document = LiveSyntaxDocument::create(L::Rust, shared(text), nullptr, std::nullopt);
    ASSERT_TRUE(document);
    // A budget nothing can meet: the edited tree is kept and the reparse deferred.
    std::string edited = "fn added() {}\n" + text;
    auto result = document->sync_with_budget(shared(edited), nullptr, LiveSyntaxEdit { { 0, 0 }, { 0, 14 } },
        std::chrono::nanoseconds(1));
    ASSERT_EQ(result, LiveSyntaxSyncResult::Deferred);
    EXPECT_TRUE(document->layers_incomplete());
    // The UI thread goes on painting from the edited tree while a background
    // thread reparses.
    auto pending = std::async(std::launch::async, live_syntax_reparse, document->reparse_request());
    EXPECT_FALSE(document->snapshot().highlights_for_byte_range(0, 200).empty());
    auto finished = pending.get();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(document->adopt_background_tree(finished->version, std::move(finished->tree), std::move(finished->layers)));
    EXPECT_FALSE(document->layers_incomplete());
    auto spans = document->snapshot().highlights_for_byte_range(0, 14);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().kind, SyntaxTokenKind::Keyword);
}

TEST(LiveSyntaxDocument, BackgroundResultForAnOlderVersionIsRefused)
{
    if (!tree_sitter_highlight_spec(L::Rust))
        GTEST_SKIP() << "no Rust grammar in this build";
    std::string text = "fn a() {}\n";
    auto document = LiveSyntaxDocument::create(L::Rust, shared(text), nullptr, std::chrono::seconds(1));
    ASSERT_TRUE(document);
    auto request = document->reparse_request();
    ASSERT_EQ(apply_edit(*document, text, 0, 0, "// c\n"), LiveSyntaxSyncResult::Reparsed);
    auto stale = live_syntax_reparse(std::move(request));
    ASSERT_TRUE(stale);
    EXPECT_FALSE(document->adopt_background_tree(stale->version, std::move(stale->tree), std::move(stale->layers)));
}

TEST(LiveSyntaxDocument, MaskedBytesAreReadAsSpaces)
{
    if (!tree_sitter_highlight_spec(L::Rust))
        GTEST_SKIP() << "no Rust grammar in this build";
    std::string placeholder(100, '@');
    std::string text = "fn main() {\n" + placeholder + "\n    let x = 1;\n}\n";
    auto mask = std::make_shared<std::vector<ByteRange> const>(std::vector<ByteRange> { { 12, 112 } });
    auto document = LiveSyntaxDocument::create(L::Rust, shared(text), mask, std::chrono::seconds(1));
    ASSERT_TRUE(document);
    EXPECT_FALSE(ts_node_has_error(ts_tree_root_node(document->tree())));
}

TEST(LiveSyntaxDocument, InjectionLayersPaintTheirLanguage)
{
    if (!tree_sitter_highlight_spec(L::Html) || !tree_sitter_highlight_spec(L::JavaScript))
        GTEST_SKIP() << "no HTML or JavaScript grammar in this build";
    std::string text = "<p>x</p>\n<script>\nconst x = 1;\n</script>\n";
    auto document = LiveSyntaxDocument::create(L::Html, shared(text), nullptr, std::chrono::seconds(1));
    ASSERT_TRUE(document);
    ASSERT_FALSE(document->layers().empty());
    auto at = text.find("const");
    auto spans = document->snapshot().highlights_for_byte_range(at, at + 5);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, SyntaxTokenKind::Keyword);
}

TEST(LiveSyntaxDocument, TextOverTheLimitGetsNoDocumentAndDropsOnSync)
{
    if (!tree_sitter_highlight_spec(L::Json))
        GTEST_SKIP() << "no JSON grammar in this build";
    auto too_large = shared(std::string(max_parsed_text_bytes + 1, ' '));
    EXPECT_FALSE(LiveSyntaxDocument::create(L::Json, too_large, nullptr, std::nullopt));
    auto document = LiveSyntaxDocument::create(L::Json, shared("{}"), nullptr, std::chrono::seconds(1));
    ASSERT_TRUE(document);
    auto version = document->version();
    EXPECT_EQ(document->sync(too_large, nullptr, std::nullopt), LiveSyntaxSyncResult::Dropped);
    EXPECT_EQ(document->version(), version);
}

TEST(LiveSyntaxSnapshot, KindWithoutStyleLeavesItsBytesUnstyledInsideAnOuterCapture)
{
    if (!tree_sitter_highlight_spec(L::Rust))
        GTEST_SKIP() << "no Rust grammar in this build";
    std::string text = "fn f() { let s = \"a\\nb\"; }\n";
    auto document = LiveSyntaxDocument::create(L::Rust, shared(text), nullptr, std::chrono::seconds(1));
    ASSERT_TRUE(document);
    auto palette = full_palette_mask();
    palette[size_t(SyntaxTokenKind::StringEscape)] = false;
    auto start = text.find('"');
    auto spans = document->snapshot(palette).highlights_for_byte_range(start, start + 6);
    std::vector<LiveSyntaxSpan> expected {
        { start, start + 2, SyntaxTokenKind::String },
        { start + 4, start + 6, SyntaxTokenKind::String },
    };
    EXPECT_EQ(spans, expected);
}
