#include "toolkit/text/text_engine.h"

#include "toolkit/text/font_database.h"
#include "toolkit/text/glyph_rasterizer.h"
#include "toolkit/text/line_layout_cache.h"
#include "toolkit/text/unicode.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>

namespace toolkit {

struct TextEngine::WrapperPool {
    std::mutex lock; // guards `idle`
    std::map<std::pair<FontId, uint32_t>, std::vector<std::unique_ptr<LineWrapper>>> idle;
};

FontFeatures FontFeatures::disable_ligatures()
{
    return { { { "calt", 0 }, { "liga", 0 } } };
}

Font font(std::string family)
{
    Font f;
    f.family = std::move(family);
    return f;
}

size_t FontHash::operator()(Font const& font) const
{
    size_t h = std::hash<std::string> {}(font.family);
    auto const mix = [&](size_t value) { h = (h ^ value) * 0x100000001b3ull + (h >> 29); };
    mix(std::bit_cast<uint32_t>(font.weight.value));
    mix(size_t(font.style));
    for (auto const& [tag, value] : font.features.settings)
        mix(std::hash<std::string> {}(tag) ^ value);
    for (auto const& fallback : font.fallbacks)
        mix(std::hash<std::string> {}(fallback));
    return h;
}

size_t RenderGlyphParamsHash::operator()(RenderGlyphParams const& p) const
{
    size_t h = p.font_id.value;
    auto const mix = [&](size_t value) { h = (h ^ value) * 0x100000001b3ull + (h >> 29); };
    mix(p.glyph_id);
    mix(std::bit_cast<uint32_t>(p.font_size));
    mix(p.subpixel_variant);
    mix(std::bit_cast<uint32_t>(p.scale_factor));
    mix(p.is_emoji);
    return h;
}

TextEngine::TextEngine()
    : m_fonts(std::make_unique<FontDatabase>())
    , m_cache(std::make_unique<LineLayoutCache>())
    , m_rasterizer(std::make_unique<GlyphRasterizer>(*m_fonts))
    , m_wrappers(std::make_unique<WrapperPool>())
{
}

TextEngine::~TextEngine() = default;

foundation::Result<void> TextEngine::add_fonts(std::span<std::span<std::byte const> const> fonts)
{
    return m_fonts->add_memory_fonts(fonts);
}

std::vector<std::string> TextEngine::all_font_names() const { return m_fonts->all_font_names(); }
std::string TextEngine::system_ui_font_family() const { return m_fonts->system_ui_family(); }
FontId TextEngine::resolve_font(Font const& font) { return m_fonts->resolve(font); }
std::string TextEngine::family_of(FontId id) const { return m_fonts->face(id).family; }
FontMetrics TextEngine::metrics(FontId id) const { return m_fonts->face(id).metrics; }
float TextEngine::ascent(FontId id, float font_size) const { return metrics(id).ascent_px(font_size); }
float TextEngine::descent(FontId id, float font_size) const { return -metrics(id).descent_px(font_size); }
FontId TextEngine::font_for_char(FontId id, char32_t ch) { return m_fonts->fallback_for(id, ch); }

std::optional<float> TextEngine::advance(FontId id, float font_size, char32_t ch) const
{
    FontFace const& face = m_fonts->face(id);
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(face.font, ch, &glyph))
        return std::nullopt;
    return float(hb_font_get_glyph_h_advance(face.font, glyph)) * font_size / float(face.metrics.units_per_em);
}

float TextEngine::em_advance(FontId id, float font_size) const
{
    return advance(id, font_size, 'm').value_or(font_size * 0.6f);
}

namespace {

struct Segment {
    size_t start;
    size_t end;
    FontId font;
    hb_script_t script;
};

bool is_real_script(hb_script_t script)
{
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

}

std::shared_ptr<LineLayout> TextEngine::shape_uncached(std::string_view text, float font_size, std::span<FontRun const> runs,
    std::optional<float> force_width)
{
    auto layout = std::make_shared<LineLayout>();
    layout->font_size = font_size;
    layout->len = text.size();

    // Control characters have no glyphs worth drawing: shape them as spaces
    // (same byte length, so clusters still index the original text).
    std::string shaping(text);
    for (auto& c : shaping)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';

    // One buffer per thread, reused across lines.
    struct Buffer {
        hb_buffer_t* buffer = hb_buffer_create();
        ~Buffer() { hb_buffer_destroy(buffer); }
    };
    thread_local Buffer thread_buffer;
    hb_buffer_t* buffer = thread_buffer.buffer;
    hb_unicode_funcs_t* unicode_funcs = hb_unicode_funcs_get_default();
    float pen = 0;
    size_t run_start = 0;
    for (auto const& run : runs) {
        size_t const run_end = std::min(text.size(), run_start + run.len);
        FontFace const& primary = m_fonts->face(run.font_id);
        float const primary_scale = font_size / float(primary.metrics.units_per_em);
        layout->ascent = std::max(layout->ascent, primary.metrics.ascent * primary_scale);
        layout->descent = std::max(layout->descent, -primary.metrics.descent * primary_scale);
        float const tab_width = 4.0f * advance(run.font_id, font_size, ' ').value_or(font_size * 0.5f);

        // Split the run where the face (fallback) or the script changes.
        // ASCII (most of code text) skips the per-character lookups.
        std::array<std::optional<FontId>, 128> ascii_faces;
        std::vector<Segment> segments;
        for (size_t offset = run_start; offset < run_end;) {
            size_t const at = offset;
            char32_t const c = unicode::decode_utf8(text, offset);
            FontId face;
            hb_script_t script;
            if (c < 0x80) {
                bool const letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
                script = letter ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON;
                auto& cached = ascii_faces[c];
                if (!cached)
                    cached = m_fonts->fallback_for(run.font_id, c);
                face = *cached;
            } else {
                script = hb_unicode_script(unicode_funcs, c);
                bool const extends = !segments.empty() && (unicode::is_cluster_extender(c) || script == HB_SCRIPT_INHERITED);
                face = extends ? segments.back().font : m_fonts->fallback_for(run.font_id, c, unicode::is_emoji_presentation(c));
            }
            if (!segments.empty() && segments.back().font == face
                && (!is_real_script(script) || !is_real_script(segments.back().script) || segments.back().script == script)) {
                segments.back().end = offset;
                if (!is_real_script(segments.back().script))
                    segments.back().script = script;
                continue;
            }
            segments.push_back({ at, offset, face, script });
        }

        for (auto const& segment : segments) {
            FontFace const& face = m_fonts->face(segment.font);
            ResolvedFont const& resolved = m_fonts->resolved(segment.font);
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf8(buffer, shaping.data(), int(shaping.size()), unsigned(segment.start), int(segment.end - segment.start));
            if (is_real_script(segment.script)) {
                hb_buffer_set_script(buffer, segment.script);
                hb_buffer_set_direction(buffer, hb_script_get_horizontal_direction(segment.script));
            }
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(face.font, buffer, resolved.features.data(), unsigned(resolved.features.size()));

            unsigned count = 0;
            hb_glyph_info_t const* infos = hb_buffer_get_glyph_infos(buffer, &count);
            hb_glyph_position_t const* positions = hb_buffer_get_glyph_positions(buffer, &count);
            float const scale = font_size / float(face.metrics.units_per_em);
            ShapedRun shaped;
            shaped.font_id = segment.font;
            shaped.rtl = HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer));
            shaped.glyphs.reserve(count);
            for (unsigned i = 0; i < count; ++i) {
                ShapedGlyph glyph;
                glyph.id = infos[i].codepoint;
                glyph.x = pen;
                glyph.x_offset = float(positions[i].x_offset) * scale;
                glyph.y = -float(positions[i].y_offset) * scale;
                glyph.index = infos[i].cluster;
                glyph.is_emoji = face.color;
                float advance = float(positions[i].x_advance) * scale;
                if (text[glyph.index] == '\t' && tab_width > 0)
                    advance = (std::floor(pen / tab_width + 1e-3f) + 1.0f) * tab_width - pen;
                if (force_width && *force_width > 0 && advance > 0)
                    advance = std::max(1.0f, std::round(advance / *force_width)) * *force_width;
                pen += advance;
                shaped.glyphs.push_back(glyph);
            }
            if (!shaped.glyphs.empty())
                layout->runs.push_back(std::move(shaped));
        }
        run_start = run_end;
    }
    layout->width = pen;
    return layout;
}

std::shared_ptr<LineLayout const> TextEngine::layout_line(std::string_view text, float font_size, std::span<FontRun const> runs,
    std::optional<float> force_width)
{
    LineLayoutKeyRef const key { text, std::bit_cast<uint32_t>(font_size), runs,
        force_width ? std::optional(std::bit_cast<uint32_t>(*force_width)) : std::nullopt };
    if (auto cached = m_cache->get(key))
        return cached;
    std::shared_ptr<LineLayout const> layout = shape_uncached(text, font_size, runs, force_width);
    m_cache->insert(key, layout);
    return layout;
}

std::vector<FontRun> TextEngine::font_runs_for(std::string_view text, std::span<TextRun const> runs, std::vector<DecorationRun>& decorations)
{
    std::vector<FontRun> font_runs;
    size_t covered = 0;
    for (auto const& run : runs) {
        if (covered >= text.size())
            break;
        size_t const len = std::min(run.len, text.size() - covered);
        if (len == 0)
            continue;
        font_runs.push_back({ len, resolve_font(run.font) });
        decorations.push_back({ uint32_t(len), run.color, run.background_color, run.underline, run.strikethrough });
        covered += len;
    }
    // Text the runs do not reach takes the last run's style.
    if (covered < text.size()) {
        if (font_runs.empty()) {
            font_runs.push_back({ 0, resolve_font(font(toolkit::system_ui_font_family)) });
            decorations.push_back({});
        }
        font_runs.back().len += text.size() - covered;
        decorations.back().len += uint32_t(text.size() - covered);
    }
    return font_runs;
}

ShapedLine TextEngine::shape_line(std::string text, float font_size, std::span<TextRun const> runs, std::optional<float> force_width)
{
    ShapedLine line;
    auto const font_runs = font_runs_for(text, runs, line.decoration_runs);
    line.layout = layout_line(text, font_size, font_runs, force_width);
    line.text = std::move(text);
    return line;
}

std::vector<WrappedLine> TextEngine::shape_text(std::string_view text, float font_size, std::span<TextRun const> runs,
    std::optional<float> wrap_width, std::optional<size_t> line_clamp)
{
    std::vector<WrappedLine> lines;
    size_t rows = 0;
    size_t run_ix = 0;
    size_t run_used = 0; // bytes of runs[run_ix] already consumed
    size_t line_start = 0;
    while (line_start <= text.size()) {
        if (line_clamp && rows >= *line_clamp)
            break;
        size_t line_end = text.find('\n', line_start);
        if (line_end == std::string_view::npos)
            line_end = text.size();
        std::string_view line_text = text.substr(line_start, line_end - line_start);

        // This line's slice of the runs.
        std::vector<TextRun> line_runs;
        size_t need = line_text.size();
        while (need > 0 && run_ix < runs.size()) {
            size_t const available = runs[run_ix].len - run_used;
            size_t const take = std::min(available, need);
            if (take > 0) {
                line_runs.push_back(runs[run_ix]);
                line_runs.back().len = take;
            }
            need -= take;
            run_used += take;
            if (run_used >= runs[run_ix].len) {
                ++run_ix;
                run_used = 0;
            }
        }
        if (line_runs.empty() && !runs.empty())
            line_runs.push_back(runs[std::min(run_ix, runs.size() - 1)]), line_runs.back().len = 0;
        // Skip the "\n" in the runs.
        if (line_end < text.size() && run_ix < runs.size()) {
            if (++run_used >= runs[run_ix].len) {
                ++run_ix;
                run_used = 0;
            }
        }

        WrappedLine wrapped;
        auto font_runs = font_runs_for(line_text, line_runs, wrapped.decoration_runs);
        auto layout = std::make_shared<WrappedLineLayout>();
        layout->unwrapped = *layout_line(line_text, font_size, font_runs);
        layout->wrap_width = wrap_width;
        if (wrap_width)
            layout->wrap_boundaries = layout->unwrapped.compute_wrap_boundaries(line_text, *wrap_width);
        if (line_clamp && rows + layout->wrap_boundaries.size() + 1 > *line_clamp) {
            // Keep the rows that fit the clamp: the line ends where the first
            // row past it would have started (without the spaces before it).
            WrapBoundary const cut_at = layout->wrap_boundaries[*line_clamp - rows - 1];
            size_t cut = layout->unwrapped.runs[cut_at.run_ix].glyphs[cut_at.glyph_ix].index;
            while (cut > 0 && line_text[cut - 1] == ' ')
                --cut;
            line_text = line_text.substr(0, cut);
            wrapped.decoration_runs.clear();
            std::vector<TextRun> cut_runs;
            size_t left = cut;
            for (auto run : line_runs) {
                run.len = std::min(run.len, left);
                left -= run.len;
                cut_runs.push_back(std::move(run));
            }
            font_runs = font_runs_for(line_text, cut_runs, wrapped.decoration_runs);
            layout->unwrapped = *layout_line(line_text, font_size, font_runs);
            layout->wrap_boundaries = layout->unwrapped.compute_wrap_boundaries(line_text, *wrap_width);
        }
        rows += layout->wrap_boundaries.size() + 1;
        wrapped.layout = std::move(layout);
        wrapped.text = std::string(line_text);
        lines.push_back(std::move(wrapped));
        line_start = line_end + 1;
    }
    return lines;
}

LineWrapperHandle TextEngine::line_wrapper(Font const& font, float font_size)
{
    FontId const id = resolve_font(font);
    auto const key = std::pair { id, std::bit_cast<uint32_t>(font_size) };
    {
        std::lock_guard lock(m_wrappers->lock);
        auto& idle = m_wrappers->idle[key];
        if (!idle.empty()) {
            auto wrapper = std::move(idle.back());
            idle.pop_back();
            return LineWrapperHandle(*this, std::move(wrapper));
        }
    }
    return LineWrapperHandle(*this, std::make_unique<LineWrapper>(*this, font, id, font_size));
}

void TextEngine::return_wrapper(std::unique_ptr<LineWrapper> wrapper)
{
    auto const key = std::pair { resolve_font(wrapper->font()), std::bit_cast<uint32_t>(wrapper->font_size()) };
    std::lock_guard lock(m_wrappers->lock);
    m_wrappers->idle[key].push_back(std::move(wrapper));
}

void TextEngine::finish_frame() { m_cache->finish_frame(); }
size_t TextEngine::cached_layout_count() const { return m_cache->size(); }

foundation::Result<RasterizedGlyph> TextEngine::raster_bounds(RenderGlyphParams const& params)
{
    return m_rasterizer->rasterize(params, false);
}

foundation::Result<RasterizedGlyph> TextEngine::rasterize_glyph(RenderGlyphParams const& params)
{
    return m_rasterizer->rasterize(params, true);
}

}
