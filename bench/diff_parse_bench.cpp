// Parsing git's unified diff text into typed lines, next to `git diff` making
// the same text: the parse should cost a small fraction of the diff itself.

#include "foundation/domain/diff.h"
#include "test-support/process.h"
#include "test-support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

namespace {

// Two versions of a 27k-line file with about one line in ten changed, and the
// unified diff git prints between them.
struct DiffInput {
    test_support::TempDir dir;
    std::string diff_text;
};

DiffInput const& large_diff()
{
    static DiffInput const input = [] {
        DiffInput in;
        std::mt19937 rng(11);
        std::string old_text, new_text;
        for (int i = 0; i < 27000; ++i) {
            auto line = "    value_" + std::to_string(rng() % 5000) + " = compute(" + std::to_string(i) + ");\n";
            old_text += line;
            new_text += rng() % 10 == 0 ? "    changed(" + std::to_string(i) + ");\n" : line;
        }
        std::ofstream(in.dir / "old.txt", std::ios::binary) << old_text;
        std::ofstream(in.dir / "new.txt", std::ios::binary) << new_text;
        auto result = test_support::run_process({ "git", "diff", "--no-index", "--no-color", "old.txt", "new.txt" },
            { .cwd = in.dir.path(), .env = {}, .input = {} });
        in.diff_text = std::move(result.out);
        return in;
    }();
    return input;
}

void BM_DiffFromUnifiedOwned(benchmark::State& state)
{
    auto const& input = large_diff();
    foundation::DiffTarget target { foundation::DiffTarget::WorkingTree { "new.txt", foundation::DiffArea::Unstaged } };
    for (auto _ : state) {
        auto diff = foundation::Diff::from_unified_owned(target, input.diff_text);
        benchmark::DoNotOptimize(diff);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.diff_text.size()));
}
BENCHMARK(BM_DiffFromUnifiedOwned)->Unit(benchmark::kMillisecond);

void BM_GitDiffNoIndex(benchmark::State& state)
{
    auto const& input = large_diff();
    std::vector<std::string> const argv { "git", "diff", "--no-index", "--no-color", "old.txt", "new.txt" };
    for (auto _ : state) {
        auto result = test_support::run_process(argv, { .cwd = input.dir.path(), .env = {}, .input = {} });
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_GitDiffNoIndex)->Unit(benchmark::kMillisecond);

}
