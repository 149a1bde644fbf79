#pragma once

// The text backend windows use for real text: layouts from the text engine
// (HarfBuzz shaping, font fallback, wrapping, truncation) painted as glyph
// sprites from the glyph atlas, which is registered with each window's atlas
// registry on first use.

#include "toolkit/element/text_backend.h"
#include "toolkit/forward.h"
#include "toolkit/text/glyph_atlas.h"
#include "toolkit/text/text_engine.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace toolkit {

/// The font of a resolved text style.
Font font_for_style(TextStyle const& style);
/// The single run of text in one style.
TextRun run_for_style(TextStyle const& style, size_t len);
TextColor text_color(Rgba color);
Rgba rgba(TextColor color);

/// Laid-out text of the native backend: its lines, for painting and hit testing.
class NativeTextLayout final : public TextLayout {
public:
    NativeTextLayout(NativeTextBackend& backend, std::vector<WrappedLine> lines, std::string text, TextStyle const& style);

    Size size() const override { return m_size; }
    size_t line_count() const override { return m_rows; }
    void paint(Bounds const& bounds, Window& window) const override;

    /// The lines, split at "\n", each with its rows.
    std::vector<WrappedLine> const& lines() const { return m_lines; }
    /// The byte offset (in the laid-out text) nearest a point relative to the box's top-left.
    std::optional<size_t> index_for_position(Point position, float box_width) const;
    /// The top-left of the caret before a byte offset, relative to the box's top-left.
    std::optional<Point> position_for_index(size_t index, float box_width) const;

private:
    float line_x(WrappedLine const& line, float box_width) const;

    NativeTextBackend& m_backend;
    std::vector<WrappedLine> m_lines;
    std::string m_text;
    float m_line_height;
    TextAlign m_align;
    Rgba m_color;
    Size m_size;
    size_t m_rows = 0;
};

class NativeTextBackend final : public TextBackend {
public:
    explicit NativeTextBackend(std::shared_ptr<TextEngine> engine);

    std::shared_ptr<TextLayout> layout_text(std::string_view text, TextStyle const& style, std::optional<float> wrap_width) override;
    /// Lays out styled runs over the text (highlighted code, mixed weights).
    std::shared_ptr<TextLayout> layout_runs(std::string_view text, std::vector<TextRun> runs, TextStyle const& style,
        std::optional<float> wrap_width);

    TextEngine& engine() { return *m_engine; }
    GlyphAtlas& glyph_atlas() { return m_atlas; }
    /// The registry indices of the (monochrome, polychrome) glyph atlases.
    std::pair<uint32_t, uint32_t> atlas_indices(AtlasRegistry& registry);

private:
    std::shared_ptr<TextEngine> m_engine;
    GlyphAtlas m_atlas;
    std::mutex m_lock; // guards m_registered
    std::unordered_map<AtlasRegistry const*, std::pair<uint32_t, uint32_t>> m_registered;
};

}
