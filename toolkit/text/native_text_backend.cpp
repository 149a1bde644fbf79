#include "toolkit/text/native_text_backend.h"

#include "toolkit/scene/atlas_registry.h"
#include "toolkit/window/window.h"

#include <algorithm>

namespace toolkit {

TextColor text_color(Rgba c) { return { c.r, c.g, c.b, c.a }; }
Rgba rgba(TextColor c) { return { c.r, c.g, c.b, c.a }; }

Font font_for_style(TextStyle const& style)
{
    Font f = font(style.font_family);
    for (auto const& feature : style.font_features)
        f.features.settings.emplace_back(feature.tag, feature.value);
    f.fallbacks = style.font_fallbacks;
    f.weight = FontWeight { float(style.font_weight) };
    f.style = style.font_style;
    return f;
}

TextRun run_for_style(TextStyle const& style, size_t len)
{
    TextRun run;
    run.len = len;
    run.font = font_for_style(style);
    run.color = text_color(style.color);
    if (style.background)
        run.background_color = text_color(*style.background);
    if (style.underline) {
        TextUnderline underline { style.underline->thickness, std::nullopt, style.underline->wavy };
        if (style.underline->color)
            underline.color = text_color(*style.underline->color);
        run.underline = underline;
    }
    if (style.strikethrough)
        run.strikethrough = StrikethroughStyle { 1.0f, std::nullopt };
    return run;
}

namespace {

// Turns painted text into sprites, quads and underlines of a window.
class WindowTextPainter final : public TextPainter {
public:
    WindowTextPainter(Window& window, GlyphAtlas& atlas, std::pair<uint32_t, uint32_t> indices)
        : m_window(window)
        , m_atlas(atlas)
        , m_indices(indices)
        , m_scale(window.scale_factor())
    {
    }
    void paint_glyph(GlyphPaint const& glyph) override
    {
        auto const sprite = m_atlas.sprite_for(glyph, m_scale);
        if (!sprite)
            return;
        Bounds const bounds { { sprite->x / m_scale, sprite->y / m_scale },
            { float(sprite->tile.width) / m_scale, float(sprite->tile.height) / m_scale } };
        if (sprite->atlas == AtlasPageKind::Monochrome)
            m_window.paint_monochrome_sprite(bounds, m_indices.first, sprite->tile, rgba(glyph.color));
        else
            m_window.paint_polychrome_sprite(bounds, m_indices.second, sprite->tile);
    }
    void paint_rect(float x, float y, float width, float height, TextColor color) override
    {
        Quad quad;
        quad.bounds = { { x, y }, { width, height } };
        quad.background = Background::solid(rgba(color));
        m_window.paint_quad(quad);
    }
    void paint_underline(float x, float y, float width, TextUnderline const& style, TextColor color) override
    {
        m_window.paint_underline({ x, y }, width, TextUnderlineStyle { style.thickness, std::nullopt, style.wavy }, rgba(color));
    }

private:
    Window& m_window;
    GlyphAtlas& m_atlas;
    std::pair<uint32_t, uint32_t> m_indices;
    float m_scale;
};


}

NativeTextLayout::NativeTextLayout(NativeTextBackend& backend, std::vector<WrappedLine> lines, std::string text, TextStyle const& style)
    : m_backend(backend)
    , m_lines(std::move(lines))
    , m_text(std::move(text))
    , m_line_height(style.line_height)
    , m_align(style.align)
    , m_color(style.color)
{
    for (auto const& line : m_lines) {
        auto const size = line.size(m_line_height);
        m_size.width = std::max(m_size.width, size.x);
        m_size.height += size.y;
        m_rows += line.row_count();
    }
}

float NativeTextLayout::line_x(WrappedLine const& line, float box_width) const
{
    float const width = line.size(m_line_height).x;
    if (m_align == TextAlign::Center)
        return (box_width - width) / 2;
    if (m_align == TextAlign::Right)
        return box_width - width;
    return 0;
}

std::optional<size_t> NativeTextLayout::index_for_position(Point position, float box_width) const
{
    float top = 0;
    size_t offset = 0;
    for (auto const& line : m_lines) {
        float const height = float(line.row_count()) * m_line_height;
        if (position.y < top + height) {
            auto const index = line.index_for_position({ position.x - line_x(line, box_width), position.y - top }, m_line_height);
            return offset + (index ? *index : index.error());
        }
        top += height;
        offset += line.len() + 1;
    }
    return std::nullopt;
}

std::optional<Point> NativeTextLayout::position_for_index(size_t index, float box_width) const
{
    float top = 0;
    for (auto const& line : m_lines) {
        if (index <= line.len()) {
            auto const p = line.position_for_index(index, m_line_height);
            if (!p)
                return std::nullopt;
            return Point { p->x + line_x(line, box_width), p->y + top };
        }
        index -= line.len() + 1;
        top += float(line.row_count()) * m_line_height;
    }
    return std::nullopt;
}

void NativeTextLayout::paint(Bounds const& bounds, Window& window) const
{
    WindowTextPainter painter(window, m_backend.glyph_atlas(), m_backend.atlas_indices(window.atlases()));
    float y = bounds.origin.y;
    for (auto const& line : m_lines) {
        float const x = bounds.origin.x + line_x(line, bounds.size.width);
        line.paint_background({ x, y }, m_line_height, bounds.size.width, painter);
        line.paint({ x, y }, m_line_height, painter);
        // One record a row, as drawn.
        auto const starts = line.layout->row_start_indices();
        auto const xs = line.layout->row_start_xs();
        for (size_t row = 0; row < starts.size(); ++row) {
            size_t const end = row + 1 < starts.size() ? starts[row + 1] : line.text.size();
            float const row_end_x = row + 1 < xs.size() ? xs[row + 1] : line.layout->unwrapped.width;
            std::string_view row_text = std::string_view(line.text).substr(starts[row], end - starts[row]);
            while (!row_text.empty() && row_text.back() == ' ')
                row_text.remove_suffix(1);
            window.record_text({ { x, y + float(row) * m_line_height }, { row_end_x - xs[row], m_line_height } }, std::string(row_text), m_color);
        }
        y += float(line.row_count()) * m_line_height;
    }
}

NativeTextBackend::NativeTextBackend(std::shared_ptr<TextEngine> engine)
    : m_engine(std::move(engine))
    , m_atlas(*m_engine)
{
}

std::pair<uint32_t, uint32_t> NativeTextBackend::atlas_indices(AtlasRegistry& registry)
{
    std::lock_guard lock(m_lock);
    if (auto it = m_registered.find(&registry); it != m_registered.end())
        return it->second;
    auto const access = [this](AtlasPageKind kind) {
        return [this, kind](std::function<void(TextureAtlas&)> const& fn) { m_atlas.with_atlas(kind, fn); };
    };
    std::pair const indices { registry.add(access(AtlasPageKind::Monochrome)), registry.add(access(AtlasPageKind::Polychrome)) };
    m_registered.emplace(&registry, indices);
    return indices;
}

std::shared_ptr<TextLayout> NativeTextBackend::layout_text(std::string_view text, TextStyle const& style, std::optional<float> wrap_width)
{
    return layout_runs(text, { run_for_style(style, text.size()) }, style, wrap_width);
}

std::shared_ptr<TextLayout> NativeTextBackend::layout_runs(std::string_view text, std::vector<TextRun> runs, TextStyle const& style,
    std::optional<float> wrap_width)
{
    bool const no_wrap = style.white_space == WhiteSpace::NoWrap;
    std::string shown(text);
    if (style.truncate && wrap_width && (no_wrap || style.line_clamp == 1)) {
        // One line cut at the end with the ellipsis; the runs follow the cut.
        if (auto const newline = shown.find('\n'); newline != std::string::npos)
            shown.resize(newline);
        auto wrapper = m_engine->line_wrapper(runs.empty() ? font_for_style(style) : runs.front().font, style.font_size);
        shown = wrapper->truncate_line(shown, *wrap_width, *style.truncate, &runs);
        auto lines = m_engine->shape_text(shown, style.font_size, runs, std::nullopt, 1);
        return std::make_shared<NativeTextLayout>(*this, std::move(lines), std::move(shown), style);
    }
    std::optional<size_t> clamp;
    if (style.line_clamp > 0)
        clamp = style.line_clamp;
    auto lines = m_engine->shape_text(shown, style.font_size, runs, no_wrap ? std::nullopt : wrap_width, clamp);
    return std::make_shared<NativeTextLayout>(*this, std::move(lines), std::move(shown), style);
}

}
