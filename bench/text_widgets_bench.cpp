// The text widgets' share of a frame, with the real shaping engine:
// - a frame of a 10,000-line text input scrolled to the middle: only the
//   lines in view (and a small margin) are shaped, so the frame costs the
//   same as a short text's; "cold" drops the input's shaped lines and the
//   engine's shaping cache before each frame, "warm" keeps them;
// - truncating 10,000 paths to a column width: "cold" asks at a new width
//   each time (no cache hit, every candidate shaped), "warm" repeats the
//   same requests (one key and one lookup each while the rows fit in the
//   per-thread cache).

#include "widget-kit/kit/text_input/text_input.h"
#include "widget-kit/kit/text_truncation/text_truncation.h"

#include "toolkit/element/div.h"
#include "toolkit/element/view.h"
#include "toolkit/testing/function_view.h"
#include "toolkit/testing/headless_platform.h"
#include "toolkit/text/bundled_fonts.h"
#include "toolkit/text/native_text_backend.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

using namespace widget_kit;
using namespace toolkit;

namespace {

std::shared_ptr<TextEngine> shared_engine()
{
    static auto engine = [] {
        auto e = std::make_shared<TextEngine>();
        (void)add_bundled_fonts(*e);
        return e;
    }();
    return engine;
}

std::string numbered_lines(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += fmt::format("{:5}  fn step_{}(state: &mut State) -> Result<(), Error> {{ state.advance({}) }}\n", i, i, i * 7);
    return text;
}

void TextInputFrameScrolledToMiddle(benchmark::State& state)
{
    bool const cold = state.range(0) != 0;
    size_t const lines = size_t(state.range(1));
    HeadlessPlatform platform;
    App app(platform);
    auto input = app.new_entity<TextInput>([](TextInputContext& cx) { return TextInput::from_options({ .multiline = true }, cx.app()); });
    input.update(app, [lines](TextInput& t, TextInputContext& cx) { t.set_text(numbered_lines(lines), cx); });
    ScrollHandle scroll;
    auto tw = open_test_window(app, { 900, 700 }, [&](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().overflow_y_scroll().track_scroll(scroll).child(view(input)));
    });
    auto backend = std::make_shared<NativeTextBackend>(shared_engine());
    tw.window().set_text_backend(backend);
    tw.draw();
    scroll.set_offset({ 0, -scroll.content_size().height / 2 });
    tw.window().refresh();
    tw.draw();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            input.update(app, [](TextInput& t, TextInputContext&) { t.clear_shaped_row_caches(); });
            shared_engine()->finish_frame();
            shared_engine()->finish_frame();
            state.ResumeTiming();
        }
        input.update(app, [](TextInput&, TextInputContext& cx) { cx.notify(); });
        tw.draw();
    }
    auto const& t = input.read(app);
    state.counters["lines"] = double(lines);
    state.counters["lines_shaped"] = double(t.layout.shaped_rows.size());
    state.counters["scroll_y"] = double(-scroll.offset().y);
}

std::vector<foundation::SharedString> repository_paths(size_t count)
{
    char const* dirs[] = { "src", "toolkit/element", "widget-kit/kit/text_input", "git-backend/history/walk", "docs/design/notes" };
    char const* names[] = { "main.cpp", "flex_layout.cpp", "element_state_store.h", "commit_graph_reader.cpp", "README.md" };
    std::vector<foundation::SharedString> paths;
    for (size_t i = 0; i < count; ++i)
        paths.emplace_back(fmt::format("{}/module_{}/{}/{}_{}", dirs[i % 5], i / 5 % 200, i % 3 ? "detail" : "impl", i, names[i / 7 % 5]));
    return paths;
}

void TruncateRepositoryPaths(benchmark::State& state)
{
    bool const cold = state.range(0) != 0;
    size_t const count = size_t(state.range(1));
    HeadlessPlatform platform;
    App app(platform);
    auto tw = open_test_window(app, { 400, 300 }, [](Window&, Context<FunctionView>&) { return into_any(div()); });
    tw.window().set_text_backend(std::make_shared<NativeTextBackend>(shared_engine()));
    TextStyle style;
    style.font_size = 13;
    style.line_height = 18;
    auto paths = repository_paths(count);
    float width = 220;
    auto run = [&] {
        size_t truncated = 0;
        for (auto const& path : paths)
            truncated += shape_truncated_line_cached_with_path_anchor(tw.window(), style,
                { .text = path, .max_width = width, .mode = TruncationMode::Path })->truncated;
        return truncated;
    };
    size_t truncated = run();
    for (auto _ : state) {
        if (cold) {
            // A new width misses the layout cache; the engine's shaping cache is emptied too.
            width += 0.25f;
            state.PauseTiming();
            shared_engine()->finish_frame();
            shared_engine()->finish_frame();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(run());
    }
    state.counters["paths"] = double(count);
    state.counters["truncated"] = double(truncated);
    state.counters["per_path_us"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}

// 100 lines as the yardstick: the frame should cost the same for 10,000.
BENCHMARK(TextInputFrameScrolledToMiddle)->ArgNames({ "cold", "lines" })->Args({ 0, 100 })->Args({ 0, 10'000 })->Args({ 1, 100 })->Args({ 1, 10'000 })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TruncateRepositoryPaths)->ArgNames({ "cold", "paths" })->Args({ 1, 10'000 })->Args({ 0, 10'000 })->Args({ 0, 8'000 })->Unit(benchmark::kMillisecond);
