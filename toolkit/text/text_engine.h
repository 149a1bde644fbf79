#pragma once

// The text engine behind the toolkit's text system: fonts (bundled in memory and the system's through
// fontconfig, with per-character fallback), HarfBuzz shaping with a per-frame
// cache of shaped lines, wrapping, metrics and glyph rasterisation. Every
// method may be called from any thread.

#include "toolkit/forward.h"
#include "toolkit/text/font.h"
#include "toolkit/text/line_layout.h"
#include "toolkit/text/line_wrapper.h"
#include "toolkit/text/shaped_line.h"
#include "toolkit/text/text_run.h"

#include "foundation/error/error.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

/// What identifies one rasterised glyph image.
struct RenderGlyphParams {
    FontId font_id;
    uint32_t glyph_id = 0;
    float font_size = 0;
    uint8_t subpixel_variant = 0; // quarter-pixel x offset, 0..3
    float scale_factor = 1.0f;
    bool is_emoji = false;
    bool operator==(RenderGlyphParams const&) const = default;
};

struct RenderGlyphParamsHash {
    size_t operator()(RenderGlyphParams const& params) const;
};

/// Glyph positions are snapped to this many horizontal steps per pixel.
inline constexpr int subpixel_variants = 4;

enum class GlyphFormat : uint8_t { Alpha8, Bgra8Premultiplied };

/// A glyph image in device pixels; `left`/`top` place it relative to the pen on the baseline.
struct RasterizedGlyph {
    int left = 0;
    int top = 0; // y of the top row, negative above the baseline
    int width = 0;
    int height = 0;
    GlyphFormat format = GlyphFormat::Alpha8;
    std::vector<uint8_t> pixels;
};

/// The shared text system of an application.
class TextEngine {
public:
    TextEngine();
    ~TextEngine();
    TextEngine(TextEngine const&) = delete;
    TextEngine& operator=(TextEngine const&) = delete;

    /// Registers fonts from memory; the bytes are not copied and must outlive the system.
    foundation::Result<void> add_fonts(std::span<std::span<std::byte const> const> fonts);
    /// Every family name known: registered fonts, the system's families and ".SystemUIFont", sorted, once each.
    std::vector<std::string> all_font_names() const;
    /// The installed family that ".SystemUIFont" stands for.
    std::string system_ui_font_family() const;

    /// The face used for a font (the nearest weight and style of its family, or a fallback family).
    FontId resolve_font(Font const& font);
    /// The family name of a resolved face.
    std::string family_of(FontId id) const;
    FontMetrics metrics(FontId id) const;
    float ascent(FontId id, float font_size) const;
    float descent(FontId id, float font_size) const;
    /// The advance of a character in px, or none when the face has no glyph for it.
    std::optional<float> advance(FontId id, float font_size, char32_t ch) const;
    /// The advance of "m": the width of a terminal cell.
    float em_advance(FontId id, float font_size) const;
    /// The face that draws a character: the font itself, its fallbacks, then the system's.
    FontId font_for_char(FontId id, char32_t ch);

    /// Shapes a line (cached for this frame and the next); `runs` cover the text's bytes.
    std::shared_ptr<LineLayout const> layout_line(std::string_view text, float font_size, std::span<FontRun const> runs,
        std::optional<float> force_width = std::nullopt);
    /// Shapes one line of styled text; a "\n" in it is drawn as a space.
    ShapedLine shape_line(std::string text, float font_size, std::span<TextRun const> runs,
        std::optional<float> force_width = std::nullopt);
    /// Shapes text split at "\n", each line wrapped at the width, keeping at most `line_clamp` rows in all.
    std::vector<WrappedLine> shape_text(std::string_view text, float font_size, std::span<TextRun const> runs,
        std::optional<float> wrap_width, std::optional<size_t> line_clamp = std::nullopt);
    /// A wrapper for fragments of one font and size (returned to a pool when dropped).
    LineWrapperHandle line_wrapper(Font const& font, float font_size);

    /// Ends a frame: layouts not used during the frame that just ended are dropped.
    void finish_frame();
    /// Shaped lines held by the cache (both generations).
    size_t cached_layout_count() const;

    /// The device-pixel extent of a glyph image, without rendering it.
    foundation::Result<RasterizedGlyph> raster_bounds(RenderGlyphParams const& params);
    /// Renders a glyph image.
    foundation::Result<RasterizedGlyph> rasterize_glyph(RenderGlyphParams const& params);

private:
    friend class LineWrapperHandle;
    std::shared_ptr<LineLayout> shape_uncached(std::string_view text, float font_size, std::span<FontRun const> runs,
        std::optional<float> force_width);
    std::vector<FontRun> font_runs_for(std::string_view text, std::span<TextRun const> runs, std::vector<DecorationRun>& decorations);
    void return_wrapper(std::unique_ptr<LineWrapper> wrapper);

    std::unique_ptr<FontDatabase> m_fonts;
    std::unique_ptr<LineLayoutCache> m_cache;
    std::unique_ptr<GlyphRasterizer> m_rasterizer;
    struct WrapperPool;
    std::unique_ptr<WrapperPool> m_wrappers;
};

}
