// Shaping cost of code text: 10,000 distinct 80-column lines shaped cold
// (empty line cache) and warm (all cached), next to HarfBuzz alone on the same
// text with the same face; and one frame of 60 highlighted diff rows,
// shaped, painted and turned into atlas sprites.

#include "toolkit/text/bundled_fonts.h"
#include "toolkit/text/glyph_atlas.h"
#include "toolkit/text/text_engine.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <hb.h>

namespace {

using namespace toolkit;

std::vector<std::string> code_lines(size_t count, size_t seed = 0)
{
    static char const* const words[] = { "value", "compute", "buffer", "index", "result", "parse_header", "offset", "commit", "tree", "blob" };
    std::vector<std::string> lines;
    lines.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t const n = i + seed * count;
        std::string line = fmt::format("    let {}_{} = {}(&{}[{}..{}], \"{}\") + {}; // {} {}", words[n % 10], n, words[(n / 10) % 10],
            words[(n / 3) % 10], n % 97, n % 89 + 3, words[(n / 7) % 10], n * 31 % 1000, words[(n / 5) % 10], n);
        line.resize(80, ' ');
        lines.push_back(std::move(line));
    }
    return lines;
}

TextEngine& engine()
{
    static TextEngine* e = [] {
        auto* engine = new TextEngine();
        (void)add_bundled_fonts(*engine);
        return engine;
    }();
    return *e;
}

Font code_font()
{
    Font f = font("Lilex");
    f.features = FontFeatures::disable_ligatures();
    return f;
}

void BM_ShapeCodeLinesCold(benchmark::State& state)
{
    auto const lines = code_lines(10000);
    auto& e = engine();
    FontId const id = e.resolve_font(code_font());
    for (auto _ : state) {
        state.PauseTiming();
        e.finish_frame();
        e.finish_frame(); // both cache generations empty
        state.ResumeTiming();
        for (auto const& line : lines) {
            FontRun const runs[] = { { line.size(), id } };
            benchmark::DoNotOptimize(e.layout_line(line, 13, runs));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_ShapeCodeLinesCold)->Unit(benchmark::kMillisecond);

void BM_ShapeCodeLinesWarm(benchmark::State& state)
{
    auto const lines = code_lines(10000);
    auto& e = engine();
    FontId const id = e.resolve_font(code_font());
    for (auto const& line : lines) {
        FontRun const runs[] = { { line.size(), id } };
        e.layout_line(line, 13, runs);
    }
    for (auto _ : state)
        for (auto const& line : lines) {
            FontRun const runs[] = { { line.size(), id } };
            benchmark::DoNotOptimize(e.layout_line(line, 13, runs));
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_ShapeCodeLinesWarm)->Unit(benchmark::kMillisecond);

// The reference: HarfBuzz alone shaping the same lines with the same face
// and features, reusing one buffer (no font fallback, runs or layout records).
void BM_ShapeCodeLinesRawHarfBuzz(benchmark::State& state)
{
    auto const lines = code_lines(10000);
    auto const lilex = bundled_font_files()[9].bytes;
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<char const*>(lilex.data()), unsigned(lilex.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_feature_t features[2];
    hb_feature_from_string("calt=0", -1, &features[0]);
    hb_feature_from_string("liga=0", -1, &features[1]);
    for (auto _ : state)
        for (auto const& line : lines) {
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf8(buffer, line.data(), int(line.size()), 0, int(line.size()));
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, features, 2);
            benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}
BENCHMARK(BM_ShapeCodeLinesRawHarfBuzz)->Unit(benchmark::kMillisecond);

// Counts sprites as a renderer would fetch them.
struct SpritePainter : TextPainter {
    GlyphAtlas& atlas;
    size_t sprites = 0;
    explicit SpritePainter(GlyphAtlas& a)
        : atlas(a)
    {
    }
    void paint_glyph(GlyphPaint const& glyph) override { sprites += atlas.sprite_for(glyph, 1.0f).has_value(); }
    void paint_rect(float, float, float, float, TextColor) override { }
    void paint_underline(float, float, float, TextUnderline const&, TextColor) override { }
};

// 60 diff rows, each split into highlight runs (keywords bold, strings and
// comments coloured, the changed span with a background).
std::vector<std::pair<std::string, std::vector<TextRun>>> diff_rows(size_t first)
{
    std::vector<std::pair<std::string, std::vector<TextRun>>> rows;
    auto const lines = code_lines(60, first);
    for (auto const& code : lines) {
        std::string text = "+" + code;
        std::vector<TextRun> runs;
        size_t const cuts[] = { 1, 5, 9, 30, 52, 66, text.size() };
        size_t start = 0;
        for (size_t i = 0; i < std::size(cuts); ++i) {
            TextRun run;
            run.len = cuts[i] - start;
            run.font = i == 1 ? code_font().bold() : code_font();
            run.color = TextColor::rgb(i % 2 ? 0x0550ae : 0x24292f);
            if (i == 3)
                run.background_color = TextColor::rgb(0xaceebb);
            runs.push_back(run);
            start = cuts[i];
        }
        rows.emplace_back(std::move(text), std::move(runs));
    }
    return rows;
}

void BM_DiffFrame60Rows(benchmark::State& state)
{
    bool const scrolling = state.range(0) != 0;
    auto& e = engine();
    GlyphAtlas atlas(e);
    SpritePainter painter(atlas);
    size_t frame = 0;
    auto rows = diff_rows(0);
    for (auto _ : state) {
        if (scrolling) {
            state.PauseTiming();
            rows = diff_rows(++frame); // every frame shows rows never shaped before
            state.ResumeTiming();
        }
        float y = 0;
        for (auto const& [text, runs] : rows) {
            auto const line = e.shape_line(text, 13, runs);
            line.paint_background({ 0, y }, 20, painter);
            line.paint({ 0, y }, 20, painter);
            y += 20;
        }
        e.finish_frame();
    }
    state.counters["sprites/frame"] = double(painter.sprites) / double(state.iterations());
}
BENCHMARK(BM_DiffFrame60Rows)->Arg(0)->Arg(1)->ArgNames({ "scrolling" })->Unit(benchmark::kMicrosecond);

}
