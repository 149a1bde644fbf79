#include "syntax/alloc/syntax_alloc.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace syntax::syntax_alloc;

TEST(SyntaxAlloc, ZeroSizesGiveLiveBlocks)
{
    void* a = ts_malloc(0);
    void* b = ts_calloc(0, 8);
    void* c = ts_malloc(16);
    void* d = ts_realloc(c, 0);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(d, nullptr);
    ts_free(a);
    ts_free(b);
    ts_free(d);
    ts_free(nullptr);
}

TEST(SyntaxAlloc, ReallocOfNullAllocatesAndKeepsContent)
{
    auto* block = static_cast<char*>(ts_realloc(nullptr, 8));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcdefg", 8);
    block = static_cast<char*>(ts_realloc(block, 4096));
    EXPECT_STREQ(block, "abcdefg");
    auto* zeroed = static_cast<unsigned char*>(ts_calloc(64, 4));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(zeroed[i], 0);
    ts_free(block);
    ts_free(zeroed);
}

TEST(SyntaxAlloc, InstallFromManyThreadsThenParserRuntimeWorks)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(install_mimalloc_allocator);
    for (auto& t : threads)
        t.join();
    TSParser* parser = ts_parser_new();
    ASSERT_NE(parser, nullptr);
    ts_parser_delete(parser);
}

TEST(SyntaxAllocDeathTest, OverflowingCallocAbortsNamingTheLargestSize)
{
    auto max = std::numeric_limits<size_t>::max();
    EXPECT_DEATH(ts_calloc(max / 2, 4),
        "syntax-alloc: tree-sitter calloc\\(18446744073709551615\\) failed to allocate");
}

TEST(SyntaxAllocDeathTest, FailedReallocNamesTheNewSize)
{
    void* block = ts_malloc(8);
    EXPECT_DEATH(ts_realloc(block, std::numeric_limits<size_t>::max() - 64),
        "syntax-alloc: tree-sitter realloc\\(18446744073709551551\\) failed to allocate");
    ts_free(block);
}
