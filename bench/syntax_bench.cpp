// Syntax highlighting of a 10,000-line C++ file: the first 64 lines as a view
// shows them (parse, then the first chunk of tokens) with the language's
// specification already built and with it built anew, every chunk of the
// file, and the incremental reparse after a one-line edit.

#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/document_cache.h"
#include "syntax/prepared/document_parse.h"
#include "syntax/prepared/query_tokens.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using syntax::DiffSyntaxLanguage;

std::string const& cpp_file()
{
    static std::string const text = [] {
        std::string out = "#include <vector>\n#include <string>\n\nnamespace sample {\n\n";
        auto lines = [&] { return std::count(out.begin(), out.end(), '\n'); };
        for (int i = 0; lines() < 9'980; ++i) {
            out += "// Adds the values of item " + std::to_string(i) + ".\n";
            out += "template<typename T>\nint add_" + std::to_string(i) + "(std::vector<T> const& values, int limit)\n{\n";
            out += "    int sum = 0; // running total\n    for (auto const& value : values) {\n";
            out += "        if (value > limit)\n            break;\n        sum += static_cast<int>(value) * "
                + std::to_string(i % 7) + ";\n    }\n";
            out += "    return sum + std::string(\"s\\n\").size();\n}\n\n";
        }
        out += "}\n";
        while (lines() < 10'000)
            out += "// end\n";
        return out;
    }();
    return text;
}

std::optional<syntax::PreparedSyntaxDocumentData> parse_whole(syntax::TreesitterDocumentInput input)
{
    auto request = syntax::treesitter_document_parse_request_from_input_with_reuse(DiffSyntaxLanguage::Cpp,
        std::move(input), nullptr, nullptr);
    if (!request)
        return std::nullopt;
    return syntax::parse_treesitter_document_core(*request, std::nullopt, {}, nullptr);
}

void first_chunk(benchmark::State& state, bool cold_specification)
{
    auto input = syntax::treesitter_document_input_from_text(cpp_file());
    if (!syntax::tree_sitter_highlight_spec(DiffSyntaxLanguage::Cpp)) {
        state.SkipWithError("no C++ grammar in this build");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<syntax::TreesitterHighlightSpec> fresh;
        if (cold_specification)
            fresh = syntax::build_uncached_highlight_spec(DiffSyntaxLanguage::Cpp);
        auto const& spec = fresh ? *fresh : *syntax::tree_sitter_highlight_spec(DiffSyntaxLanguage::Cpp);
        auto document = parse_whole(input);
        auto const& tree = document->tree_state;
        auto tokens = syntax::collect_document_line_tokens(tree->tree.get(), spec, *tree->text, *tree->line_starts, 0,
            64, tree->document_hash, 0);
        benchmark::DoNotOptimize(tokens.lines.data());
    }
    state.counters["lines"] = double(input.line_count());
}

void BM_SyntaxCppFirst64LinesWarmSpecification(benchmark::State& state)
{
    first_chunk(state, false);
}
BENCHMARK(BM_SyntaxCppFirst64LinesWarmSpecification)->Unit(benchmark::kMillisecond);

void BM_SyntaxCppFirst64LinesColdSpecification(benchmark::State& state)
{
    first_chunk(state, true);
}
BENCHMARK(BM_SyntaxCppFirst64LinesColdSpecification)->Unit(benchmark::kMillisecond);

// The first chunk alone, on a tree parsed once: what a view waits for once
// the document is prepared.
void BM_SyntaxCppFirst64LinesTokensOnly(benchmark::State& state)
{
    auto document = parse_whole(syntax::treesitter_document_input_from_text(cpp_file()));
    if (!document) {
        state.SkipWithError("no C++ grammar in this build");
        return;
    }
    for (auto _ : state) {
        auto chunk = syntax::build_line_token_chunk_for_state(*document->tree_state, document->line_count, 0);
        benchmark::DoNotOptimize(chunk.lines->data());
    }
}
BENCHMARK(BM_SyntaxCppFirst64LinesTokensOnly)->Unit(benchmark::kMillisecond);

void BM_SyntaxCppWholeFileInChunks(benchmark::State& state)
{
    auto document = parse_whole(syntax::treesitter_document_input_from_text(cpp_file()));
    if (!document) {
        state.SkipWithError("no C++ grammar in this build");
        return;
    }
    auto const& tree = *document->tree_state;
    for (auto _ : state) {
        size_t tokens = 0;
        for (size_t chunk = 0; chunk * syntax::lines_per_chunk < document->line_count; ++chunk)
            tokens += syntax::build_line_token_chunk_for_state(tree, document->line_count, chunk).lines->size();
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["lines"] = double(document->line_count);
}
BENCHMARK(BM_SyntaxCppWholeFileInChunks)->Unit(benchmark::kMillisecond);

void BM_SyntaxCppReparseAfterOneEdit(benchmark::State& state)
{
    auto document = parse_whole(syntax::treesitter_document_input_from_text(cpp_file()));
    if (!document) {
        state.SkipWithError("no C++ grammar in this build");
        return;
    }
    std::string edited = cpp_file();
    edited.insert(edited.size() / 2, "int inserted = 1;\n");
    auto input = syntax::treesitter_document_input_from_text(edited);
    for (auto _ : state) {
        auto plan = syntax::build_treesitter_reparse_plan(*document->tree_state, DiffSyntaxLanguage::Cpp, input, std::nullopt);
        auto request = syntax::treesitter_document_parse_request_from_input_with_reuse(DiffSyntaxLanguage::Cpp, input,
            &*document->tree_state, &plan);
        auto reparsed = syntax::parse_treesitter_document_core(*request, std::nullopt, document->key, &plan);
        benchmark::DoNotOptimize(reparsed->tree_state->tree.get());
    }
}
BENCHMARK(BM_SyntaxCppReparseAfterOneEdit)->Unit(benchmark::kMillisecond);

void BM_SyntaxCppFullParse(benchmark::State& state)
{
    auto input = syntax::treesitter_document_input_from_text(cpp_file());
    for (auto _ : state) {
        auto document = parse_whole(input);
        if (!document) {
            state.SkipWithError("no C++ grammar in this build");
            return;
        }
        benchmark::DoNotOptimize(document->tree_state->tree.get());
    }
}
BENCHMARK(BM_SyntaxCppFullParse)->Unit(benchmark::kMillisecond);

}
