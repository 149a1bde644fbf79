// Soft wrap of a 200,000-line text: the UI thread's share (the prepaint's
// call, bounded by its 4 ms budget, then a background job is started) and
// the background estimate of every line, measured apart.

#include "widget-kit/kit/text_input/text_input.h"

#include "toolkit/testing/headless_platform.h"

#include <benchmark/benchmark.h>

using namespace widget_kit;

namespace {

std::string source_text(size_t lines)
{
    std::string text;
    for (size_t i = 0; i < lines; ++i) {
        text += i % 7 == 0 ? "\t// a comment that runs a little longer than most lines, to wrap at narrow widths"
                           : "    let value_" + std::to_string(i) + " = compute(input, \"ünïcode\", 42);";
        text += '\n';
    }
    return text;
}

void SoftWrapUiThreadShare(benchmark::State& state)
{
    toolkit::HeadlessPlatform platform;
    toolkit::App app(platform);
    foundation::SharedString text = source_text(200'000);
    auto starts = std::make_shared<std::vector<size_t> const>(shaping::compute_line_starts(text));
    auto input = app.new_entity<TextInput>([&](TextInputContext& cx) {
        return TextInput::from_options({ .multiline = true, .soft_wrap = true }, cx.app());
    });
    float width = 400;
    for (auto _ : state) {
        // A new width each time forces a full re-estimate, as a resize does.
        width += 1;
        input.update(app, [&](TextInput& t, TextInputContext& cx) { t.maybe_recompute_wrap_rows(text, starts, width, 13, cx); });
        state.PauseTiming();
        app.run_until_parked(); // the job and its result, off the clock
        state.ResumeTiming();
    }
    state.counters["lines"] = double(starts->size());
}

void SoftWrapBackgroundEstimate(benchmark::State& state)
{
    auto text = source_text(200'000);
    for (auto _ : state) {
        auto starts = shaping::compute_line_starts(text);
        std::vector<size_t> rows;
        wrap::estimate_wrap_rows_with_line_starts(text, starts, 60, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}

BENCHMARK(SoftWrapUiThreadShare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SoftWrapBackgroundEstimate)->Unit(benchmark::kMillisecond);
