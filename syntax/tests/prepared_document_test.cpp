#include "syntax/prepared/document_cache.h"
#include "syntax/prepared/document_prepare.h"
#include "syntax/prepared/drop_queue.h"
#include "syntax/prepared/query_tokens.h"

#include "syntax/tests/highlight_test_support.h"

#include <gtest/gtest.h>
#include <thread>

using namespace syntax;
using syntax::testing::shared;
using L = DiffSyntaxLanguage;

namespace {

std::string c_file(size_t lines)
{
    std::string text;
    for (size_t i = 0; i < lines; ++i)
        text += "int f" + std::to_string(i) + "(void) { return \"s\"[0] + " + std::to_string(i) + "; } // c\n";
    return text;
}

}

TEST(DocumentInput, LineStarts)
{
    EXPECT_EQ(compute_line_starts("a\nb"), (std::vector<uint64_t> { 0, 2 }));
    EXPECT_EQ(compute_line_starts("a\n"), (std::vector<uint64_t> { 0 }));
    EXPECT_EQ(compute_line_starts("\n"), (std::vector<uint64_t> { 0 }));
    EXPECT_TRUE(compute_line_starts("").empty());
    auto starts = [](std::vector<uint64_t> given) { return std::make_shared<std::vector<uint64_t> const>(given); };
    EXPECT_EQ(*treesitter_document_input_from_shared_text(shared("a\n"), starts({ 0, 2 })).line_starts,
        (std::vector<uint64_t> { 0 }));
    EXPECT_EQ(*treesitter_document_input_from_shared_text(shared("a\nb"), starts({ 1, 3 })).line_starts,
        (std::vector<uint64_t> { 0, 2 }));
    EXPECT_EQ(*treesitter_document_input_from_shared_text(shared("a\nb"), starts({ 0, 0, 2 })).line_starts,
        (std::vector<uint64_t> { 0, 2 }));
    auto given = starts({ 0, 2 });
    EXPECT_EQ(treesitter_document_input_from_shared_text(shared("a\nb"), given).line_starts, given);
}

TEST(ReparsePlan, EditRangeAndTreeReuse)
{
    if (!tree_sitter_highlight_spec(L::C))
        GTEST_SKIP() << "no C grammar in this build";
    auto input = treesitter_document_input_from_text("abcXdef");
    auto request = treesitter_document_parse_request_from_input_with_reuse(L::C, input, nullptr, nullptr);
    ASSERT_TRUE(request);
    auto parsed = parse_treesitter_document_core(*request, std::nullopt, {}, nullptr);
    ASSERT_TRUE(parsed && parsed->tree_state);
    auto changed = treesitter_document_input_from_text("abcYZdef");
    auto plan = build_treesitter_reparse_plan(*parsed->tree_state, L::C, changed, std::nullopt);
    auto const* reparse = std::get_if<TreesitterReparsePlan>(&plan);
    ASSERT_TRUE(reparse);
    EXPECT_EQ(reparse->edits[0].start_byte, 3u);
    EXPECT_EQ(reparse->edits[0].old_end_byte, 4u);
    EXPECT_EQ(reparse->edits[0].new_end_byte, 5u);
    EXPECT_TRUE(reparse->reused_tree.has_value());
    EXPECT_TRUE(std::holds_alternative<ReparseUnchanged>(
        build_treesitter_reparse_plan(*parsed->tree_state, L::C, input, std::nullopt)));
    EXPECT_TRUE(std::holds_alternative<TreesitterReparsePlan>(
        build_treesitter_reparse_plan(*parsed->tree_state, L::C, input, EditHint { 1, 2, 1, 2 })));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        build_treesitter_reparse_plan(*parsed->tree_state, L::Cpp, changed, std::nullopt)));
}

TEST(ReparsePlan, SmallEditsReuseTheOldTree)
{
    EXPECT_TRUE(should_reuse_tree_for_edit(10, 1, 100));
    EXPECT_TRUE(should_reuse_tree_for_edit(10'000, 70'000, 200'000));
    EXPECT_FALSE(should_reuse_tree_for_edit(5'000, 70'000, 200'000));
    EXPECT_FALSE(should_reuse_tree_for_edit(10'000, 0x60001, 2'000'000));
    EXPECT_TRUE(should_reuse_tree_for_edit(0, 0, 0));
    EXPECT_FALSE(incremental_reparse_enabled_for("  Off "));
    EXPECT_FALSE(incremental_reparse_enabled_for("0"));
    EXPECT_TRUE(incremental_reparse_enabled_for("disabled"));
    EXPECT_TRUE(incremental_reparse_enabled_for(nullptr));
    EXPECT_TRUE(incremental_reparse_enabled_for("   "));
}

TEST(QueryPasses, WindowsAreBoundedInBytesAndLines)
{
    std::vector<uint64_t> single_line { 0 };
    auto passes = treesitter_document_query_passes_for_line_window(single_line, 100'000, 0, 1);
    ASSERT_EQ(passes.size(), 7u);
    EXPECT_EQ(passes.back().byte_range_end - passes.back().byte_range_start, 1'696u);
    EXPECT_TRUE(passes.front().containing_byte_range.has_value());
    std::vector<uint64_t> starts;
    for (uint64_t i = 0; i < 300; ++i)
        starts.push_back(i * 60);
    passes = treesitter_document_query_passes_for_line_window(starts, 18'000, 0, 300);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].byte_range_end, 256u * 60);
    passes = treesitter_document_query_passes_for_line_window(starts, 18'000, 0, 200);
    EXPECT_EQ(passes.size(), 1u);
}

TEST(QueryTokens, FlatteningLetsTheLastTokenWinAndJoinsNeighbours)
{
    using K = SyntaxTokenKind;
    std::vector<SyntaxToken> tokens { { 0, 10, K::String }, { 4, 6, K::StringEscape }, { 10, 12, K::String },
        { 3, 3, K::Comment } };
    flatten_line_tokens(tokens);
    EXPECT_EQ(tokens, (std::vector<SyntaxToken> { { 0, 4, K::String }, { 4, 6, K::StringEscape }, { 6, 12, K::String } }));
}

TEST(PreparedDocument, LargeTextIsParkedOnTheUiThreadAndPreparedInTheBackground)
{
    if (!tree_sitter_highlight_spec(L::C))
        GTEST_SKIP() << "no C grammar in this build";
    auto text = shared(c_file(3'000));
    auto parked = prepare_diff_syntax_document_with_budget_reuse_text(L::C, text, nullptr, 1'000'000, std::nullopt,
        std::nullopt);
    EXPECT_FALSE(parked);
    ASSERT_EQ(ts_pending_parse_requests().size(), 1u);
    std::optional<BackgroundPreparedDiffSyntaxDocument> background;
    std::thread([&] { background = prepare_diff_syntax_document_in_background_text_with_reuse(L::C, text, nullptr, std::nullopt); })
        .join();
    ASSERT_TRUE(background);
    auto key = inject_background_prepared_diff_syntax_document(std::move(*background));
    auto& cache = treesitter_document_cache();
    ASSERT_TRUE(cache.contains(key));
    // The same buffer finds its document again without a parse.
    EXPECT_EQ(prepare_diff_syntax_document_with_budget_reuse_text(L::C, text, nullptr, 1'000'000, std::nullopt,
                  std::nullopt),
        key);
}

TEST(PreparedDocument, ChunksAreBuiltByTheWorkerAndCollectedByTheRequester)
{
    if (!tree_sitter_highlight_spec(L::C))
        GTEST_SKIP() << "no C grammar in this build";
    auto key = prepare_diff_syntax_document_with_budget_reuse_text(L::C, shared(c_file(200)), nullptr, 50'000'000,
        std::nullopt, std::nullopt);
    ASSERT_TRUE(key);
    auto& cache = treesitter_document_cache();
    EXPECT_TRUE(std::holds_alternative<LinePending>(cache.request_line_tokens_with_context(*key, 0, false)));
    EXPECT_TRUE(std::holds_alternative<LinePending>(cache.request_line_tokens_with_context(*key, 1, false)));
    EXPECT_TRUE(cache.is_chunk_pending({ 1, *key }));
    EXPECT_FALSE(cache.is_chunk_pending({ 2, *key }));
    size_t applied = 0;
    for (int attempt = 0; attempt < 500 && cache.has_pending_chunk_requests(*key); ++attempt) {
        applied += cache.drain_completed_chunk_builds_matching(*key);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(applied, 2u);
    auto line = cache.request_line_tokens_with_context(*key, 70, false);
    ASSERT_TRUE(std::holds_alternative<SyntaxTokenSlice>(line));
    EXPECT_FALSE(std::get<SyntaxTokenSlice>(line)->empty());
    std::vector<std::optional<SyntaxTokenSlice>> lines;
    auto range = request_syntax_tokens_for_prepared_document_line_range_into(*key, 60, 70, lines);
    EXPECT_TRUE(range.handled);
    EXPECT_EQ(range.ready_lines, 10u);
    EXPECT_EQ(std::get<SyntaxTokenSlice>(cache.request_line_tokens_with_context(*key, 250, false)),
        empty_line_syntax_tokens());
}

TEST(PreparedDocument, CacheEvictsTheLeastRecentlyUsedOfEight)
{
    TreesitterDocumentCache cache;
    auto key = [](uint64_t hash) { return PreparedSyntaxCacheKey { hash, L::C }; };
    for (uint64_t i = 1; i <= 8; ++i)
        cache.insert_document_with_mode(key(i), {});
    cache.touch_key(key(1));
    cache.insert_document_with_mode(key(9), {});
    EXPECT_TRUE(cache.contains(key(1)));
    EXPECT_FALSE(cache.contains(key(2)));
    cache.insert_document_with_mode(key(9), {});
    EXPECT_TRUE(cache.contains(key(3)));
}

TEST(DropQueue, OnlyLargeTokenSetsLeaveTheCallingThread)
{
    EXPECT_EQ(drop_line_tokens_with_mode({ {}, drop_thread_threshold_bytes - 1 }), DropPlace::Inline);
    EXPECT_EQ(drop_line_tokens_with_mode({ {}, drop_thread_threshold_bytes }), DropPlace::DropThread);
}
