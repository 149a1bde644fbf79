// The per-frame cost of the UI framework: building, laying out, prepainting
// and painting a window of about 2000 elements, and laying out a long list.

#include "toolkit/testing/headless_platform.h"
#include "toolkit/toolkit.h"

#include <benchmark/benchmark.h>

using namespace toolkit;

namespace {

// Rows like a history list: a row box with a lane dot, a label and a chip.
struct ListView {
    int rows = 500;
    AnyElement render(Window&, Context<ListView>&)
    {
        auto list = div().id("list").flex_col().flex_1().overflow_y_scroll();
        for (int i = 0; i < rows; ++i) {
            list.add_child(div().id(ElementId("row", uint64_t(i))).flex_row().items_center().gap(px(6)).h(px(24)).px(px(8))
                               .flex_shrink_0().bg(i % 2 ? Rgba::rgb(0xffffff) : Rgba::rgb(0xf4f6f8))
                               .hover([](StyleRefinement s) { return std::move(s).bg(Rgba::rgb(0xe0e7ff)); })
                               .child(div().size(px(10)).rounded_full().bg(Rgba::rgb(0x3b82f6)))
                               .child(text("Fix the thing that was broken in the widget"))
                               .child(div().px(px(6)).h(px(16)).rounded(px(8)).border(1).border_color(Rgba::rgb(0x94a3b8))
                                          .child(text("main"))));
        }
        return into_any(div().size_full().flex_col().child(div().h(px(32)).bg(Rgba::rgb(0x1f2933))).child(std::move(list)));
    }
};

void BM_FrameOf2000Elements(benchmark::State& state)
{
    HeadlessPlatform platform;
    App app(platform);
    WindowOptions options;
    options.placement = WindowPlacement::centered({ 1280, 800 });
    auto handle = app.open_window<ListView>(options, [](Window&, App& a) {
        return a.new_entity<ListView>([](Context<ListView>&) { return ListView {}; });
    });
    Window* window = app.window(handle->id);
    app.run_until_parked();
    for (auto _ : state) {
        window->refresh();
        window->draw();
        benchmark::DoNotOptimize(window->scene().primitive_count());
    }
    state.counters["elements"] = double(window->layout_engine().node_count());
    state.counters["primitives"] = double(window->scene().primitive_count());
}
BENCHMARK(BM_FrameOf2000Elements)->Unit(benchmark::kMicrosecond);

// The same rows in a uniform list of a million, scrolled a row further
// each frame: only the rows in view are built, laid out and painted.
struct MillionRowView {
    UniformListScrollHandle scroll;
    AnyElement render(Window&, Context<MillionRowView>&)
    {
        return into_any(div().size_full().flex_col().child(div().h(px(32)).bg(Rgba::rgb(0x1f2933))).child(
            uniform_list("list", 1'000'000, [](ItemRange range, Window&, App&) {
                std::vector<AnyElement> rows;
                for (size_t i = range.start; i < range.end; ++i)
                    rows.push_back(into_any(div().id(ElementId("row", uint64_t(i))).flex_row().items_center().gap(px(6)).h(px(24)).px(px(8))
                                                .bg(i % 2 ? Rgba::rgb(0xffffff) : Rgba::rgb(0xf4f6f8))
                                                .hover([](StyleRefinement s) { return std::move(s).bg(Rgba::rgb(0xe0e7ff)); })
                                                .child(div().size(px(10)).rounded_full().bg(Rgba::rgb(0x3b82f6)))
                                                .child(text("Fix the thing that was broken in the widget"))
                                                .child(div().px(px(6)).h(px(16)).rounded(px(8)).border(1).border_color(Rgba::rgb(0x94a3b8))
                                                           .child(text("main")))));
                return rows;
            }).flex_1().track_scroll(scroll)));
    }
};

void BM_ScrollFrameOfMillionRowUniformList(benchmark::State& state)
{
    HeadlessPlatform platform;
    App app(platform);
    WindowOptions options;
    options.placement = WindowPlacement::centered({ 1280, 800 });
    UniformListScrollHandle scroll;
    auto handle = app.open_window<MillionRowView>(options, [&](Window&, App& a) {
        return a.new_entity<MillionRowView>([&](Context<MillionRowView>&) { return MillionRowView { scroll }; });
    });
    Window* window = app.window(handle->id);
    app.run_until_parked();
    window->draw();
    float offset = 0;
    for (auto _ : state) {
        offset -= 24;
        scroll.set_offset(offset);
        window->refresh();
        window->draw();
        benchmark::DoNotOptimize(window->scene().primitive_count());
    }
    state.counters["rows_in_view"] = double(scroll.visible_range().size());
    state.counters["primitives"] = double(window->scene().primitive_count());
}
BENCHMARK(BM_ScrollFrameOfMillionRowUniformList)->Unit(benchmark::kMicrosecond);

void BM_LayoutOfLongList(benchmark::State& state)
{
    LayoutEngine engine;
    auto const rows = size_t(state.range(0));
    std::vector<LayoutId> row_ids, cells;
    for (auto _ : state) {
        engine.clear();
        row_ids.clear();
        LayoutStyle cell;
        cell.size.width = Length::px(40);
        LayoutStyle grow;
        grow.flex_grow = 1;
        grow.flex_basis = Length::px(0);
        LayoutStyle row;
        row.size.height = Length::px(24);
        row.flex_shrink = 0;
        row.align_items = AlignItems::Center;
        for (size_t i = 0; i < rows; ++i) {
            LayoutId children[] = { engine.request_layout(cell, {}), engine.request_layout(grow, {}), engine.request_layout(cell, {}) };
            row_ids.push_back(engine.request_layout(row, children));
        }
        LayoutStyle list;
        list.flex_direction = FlexDirection::Column;
        list.size = { Length::percent(100), Length::percent(100) };
        list.overflow_y = Overflow::Scroll;
        LayoutId root = engine.request_layout(list, row_ids);
        engine.compute_layout(root, { 1280, 800 });
        benchmark::DoNotOptimize(engine.layout_bounds(row_ids.back()));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rows));
}
BENCHMARK(BM_LayoutOfLongList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}
