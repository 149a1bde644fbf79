#pragma once

// The drawing operations text needs; the renderer (or a test) implements them.

#include "toolkit/text/font.h"
#include "toolkit/text/text_run.h"

#include <cstdint>

namespace toolkit {

/// A glyph to draw: pen position (baseline) in logical pixels.
struct GlyphPaint {
    FontId font_id;
    uint32_t glyph_id = 0;
    float x = 0;
    float baseline_y = 0;
    float font_size = 0;
    TextColor color;
    bool is_emoji = false;
};

/// Receives the primitives of painted text.
class TextPainter {
public:
    virtual ~TextPainter() = default;
    virtual void paint_glyph(GlyphPaint const& glyph) = 0;
    /// A filled rectangle (run backgrounds, strikethrough).
    virtual void paint_rect(float x, float y, float width, float height, TextColor color) = 0;
    /// An underline whose top edge is at y.
    virtual void paint_underline(float x, float y, float width, TextUnderline const& style, TextColor color) = 0;
};

}
