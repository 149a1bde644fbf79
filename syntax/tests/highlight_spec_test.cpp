#include "syntax/highlight/highlight_spec.h"
#include "syntax/highlight/highlight_spec_warmup.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace syntax;
using L = DiffSyntaxLanguage;

TEST(HighlightSpec, HeuristicOnlyLanguagesHaveNone)
{
    for (auto language : { L::Conf, L::DotEnv, L::VisualBasic }) {
        EXPECT_EQ(tree_sitter_highlight_spec(language), nullptr);
        EXPECT_FALSE(language_has_grammar_binding(language));
    }
}

TEST(HighlightSpec, EveryBoundLanguageBuildsOnceAndMapsEveryCapture)
{
    for (size_t value = 0; value < diff_syntax_language_count; ++value) {
        auto language = L(value);
        SCOPED_TRACE(std::string(diff_syntax_language_name(language)));
        auto const* spec = tree_sitter_highlight_spec(language);
        if (!spec)
            continue;
        EXPECT_EQ(tree_sitter_highlight_spec(language), spec);
        EXPECT_GT(spec->capture_kinds.size(), 0u);
        EXPECT_EQ(spec->has_combined_injections,
            std::find(spec->injection_pattern_combined.begin(), spec->injection_pattern_combined.end(), true)
                != spec->injection_pattern_combined.end());
    }
}

TEST(HighlightSpec, ConcurrentFirstCallsShareOneSpecification)
{
    std::vector<TreesitterHighlightSpec const*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = tree_sitter_highlight_spec(L::Kotlin); });
    for (auto& thread : threads)
        thread.join();
    for (auto const* spec : seen)
        EXPECT_EQ(spec, seen.front());
}

TEST(HighlightSpecWarmup, EachLanguageIsSentOnce)
{
    EXPECT_TRUE(request_highlight_spec_warmup(L::Scala));
    EXPECT_FALSE(request_highlight_spec_warmup(L::Scala));
    // A heuristic-only language is recorded and sent; the thread builds nothing.
    EXPECT_TRUE(request_highlight_spec_warmup(L::Conf));
    EXPECT_FALSE(request_highlight_spec_warmup(L::Conf));
}
