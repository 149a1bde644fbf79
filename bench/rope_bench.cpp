// Rope edits stay local: an insertion or deletion in a large text re-cuts
// only the chunks at its ends, so its cost should not grow with the text.
// The counters report the text size; compare the times across sizes.

#include "widget-kit/kit/text_model.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace widget_kit;

namespace {

std::string make_text(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 128);
    std::mt19937 random(1);
    while (text.size() < bytes) {
        size_t words = 4 + random() % 10;
        for (size_t w = 0; w < words; ++w)
            text += w % 3 == 0 ? "fn " : "value_name ";
        text += "\n";
    }
    return text;
}

void RopeEditInLargeText(benchmark::State& state)
{
    auto model = TextModel::from_large_text(make_text(size_t(state.range(0))));
    std::mt19937 random(2);
    bool shared = state.range(1) != 0;
    for (auto _ : state) {
        // With a snapshot alive (as while a background job holds the text)
        // every edit copies the core and shares the untouched tree.
        std::optional<TextModelSnapshot> held;
        if (shared)
            held = model.snapshot();
        size_t at = random() % model.len();
        auto range = model.replace_range({ at, at }, "x");
        model.replace_range(range, "");
        benchmark::DoNotOptimize(model.revision());
    }
    state.counters["text_mb"] = double(state.range(0)) / 1e6;
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}

void RopeBuildLargeText(benchmark::State& state)
{
    auto text = make_text(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextModel::from_large_text(text).len());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}

BENCHMARK(RopeEditInLargeText)->ArgsProduct({ { 1 << 20, 50'000'000 }, { 0, 1 } })->Unit(benchmark::kMicrosecond);
BENCHMARK(RopeBuildLargeText)->Arg(50'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
