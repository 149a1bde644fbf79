// The line matcher and the three-way merge on a large file with scattered
// edits, next to `git merge-file` on the same inputs.

#include "foundation/file_diff/lines.h"
#include "foundation/file_diff/matching.h"
#include "foundation/merge/merge.h"
#include "foundation/merge/render.h"
#include "test-support/process.h"
#include "test-support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <random>

namespace {

struct Inputs {
    std::string base, ours, theirs;
};

// A source-like file of `lines` lines; each side edits about one line in 100,
// the sides never on the same line.
Inputs const& large_inputs(int lines)
{
    static std::map<int, Inputs> cache;
    auto it = cache.find(lines);
    if (it != cache.end())
        return it->second;
    std::mt19937 rng(7);
    std::vector<std::string> base;
    for (int i = 0; i < lines; ++i) {
        switch (rng() % 5) {
        case 0: base.push_back("}"); break;
        case 1: base.push_back(""); break;
        default: base.push_back("    value_" + std::to_string(rng() % 5000) + " = compute(" + std::to_string(i) + ");");
        }
    }
    std::vector<std::string> ours = base, theirs = base;
    for (int i = lines - 1; i >= 0; --i) {
        unsigned roll = rng() % 200;
        auto at = static_cast<size_t>(i);
        if (roll == 0)
            ours[at] = "    ours_changed(" + std::to_string(i) + ");";
        else if (roll == 1)
            theirs[at] = "    theirs_changed(" + std::to_string(i) + ");";
        else if (roll == 2)
            ours.insert(ours.begin() + i, "    ours_inserted(" + std::to_string(i) + ");");
        else if (roll == 3)
            theirs.erase(theirs.begin() + i);
    }
    auto join = [](std::vector<std::string> const& v) {
        std::string text;
        for (auto const& line : v)
            text += line + "\n";
        return text;
    };
    return cache[lines] = Inputs { join(base), join(ours), join(theirs) };
}

void BM_MyersEdits(benchmark::State& state)
{
    auto const& in = large_inputs(static_cast<int>(state.range(0)));
    auto o = foundation::file_diff::split_lines(in.base);
    auto n = foundation::file_diff::split_lines(in.ours);
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::file_diff::myers_edits(o, n));
}
BENCHMARK(BM_MyersEdits)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_HistogramEdits(benchmark::State& state)
{
    auto const& in = large_inputs(static_cast<int>(state.range(0)));
    auto o = foundation::file_diff::split_lines(in.base);
    auto n = foundation::file_diff::split_lines(in.ours);
    for (auto _ : state) {
        std::vector<foundation::file_diff::LineEdit> edits;
        foundation::file_diff::histogram(o, n, 0, edits);
        benchmark::DoNotOptimize(edits);
    }
}
BENCHMARK(BM_HistogramEdits)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_MergePlanAndRender(benchmark::State& state)
{
    auto const& in = large_inputs(static_cast<int>(state.range(0)));
    auto algorithm = state.range(1) ? foundation::file_diff::DiffAlgorithm::Histogram : foundation::file_diff::DiffAlgorithm::Myers;
    for (auto _ : state) {
        auto plan = foundation::merge::build_merge_plan_bytes_with_optional_base(in.base, in.ours, in.theirs, algorithm);
        auto rendered = foundation::merge::render_merge_plan(*plan, {});
        benchmark::DoNotOptimize(rendered);
    }
}
BENCHMARK(BM_MergePlanAndRender)->Args({ 20000, 0 })->Args({ 20000, 1 })->Unit(benchmark::kMillisecond);

void BM_GitMergeFile(benchmark::State& state)
{
    auto const& in = large_inputs(static_cast<int>(state.range(0)));
    test_support::TempDir dir;
    for (auto [name, text] : { std::pair { "base", &in.base }, { "ours", &in.ours }, { "theirs", &in.theirs } }) {
        std::ofstream out(dir / name, std::ios::binary);
        out << *text;
    }
    std::vector<std::string> const argv { "git", "merge-file", "-p", "ours", "base", "theirs" };
    for (auto _ : state) {
        auto result = test_support::run_process(argv, { .cwd = dir.path(), .env = {}, .input = {} });
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_GitMergeFile)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_GitTrue(benchmark::State& state)
{
    // The cost of starting git at all, to read the merge-file figure against.
    for (auto _ : state) {
        auto result = test_support::run_process({ "git", "--version" }, {});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_GitTrue)->Unit(benchmark::kMillisecond);

}
