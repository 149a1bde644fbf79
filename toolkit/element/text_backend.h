#pragma once

// The text seam. Elements never shape text themselves: the `text` element
// asks the window's `TextBackend` to lay out a string under the inherited
// `TextStyle` (during layout, through a measure callback) and to paint the
// laid-out lines (during paint). The shaping engine of toolkit/text/
// (FreeType, HarfBuzz, fontconfig, the glyph atlas) provides a backend and
// is installed with `Window::set_text_backend`; until then, and in the
// headless window, `FixedAdvanceTextBackend` gives every character the same
// advance so layouts are predictable in tests.
//
// Painting glyphs goes through `Window::paint_monochrome_sprite` /
// `paint_polychrome_sprite` with tiles of an atlas registered in the
// platform's `AtlasRegistry` (`Window::atlases()`).

#include "toolkit/forward.h"
#include "toolkit/geometry/color.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/text/font.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

enum class TextAlign : uint8_t { Left, Center, Right };
enum class WhiteSpace : uint8_t { Normal, NoWrap };

/// An OpenType feature switch such as {"liga", 0} or {"calt", 1}.
struct FontFeature {
    std::string tag;
    uint32_t value = 1;
    friend bool operator==(FontFeature const&, FontFeature const&) = default;
};

/// Underline of a run of text.
struct TextUnderlineStyle {
    float thickness = 1;
    std::optional<Rgba> color;
    bool wavy = false;
    friend bool operator==(TextUnderlineStyle const&, TextUnderlineStyle const&) = default;
};

/// The resolved text style: what a text element inherits from its ancestors.
struct TextStyle {
    std::string font_family = ".SystemUIFont";
    std::vector<FontFeature> font_features;
    std::vector<std::string> font_fallbacks;
    uint16_t font_weight = 400;
    FontStyle font_style = FontStyle::Normal;
    /// In pixels (rem sizes are resolved before they get here).
    float font_size = 16;
    /// In pixels.
    float line_height = 20;
    Rgba color = Rgba::black();
    std::optional<Rgba> background;
    std::optional<TextUnderlineStyle> underline;
    bool strikethrough = false;
    WhiteSpace white_space = WhiteSpace::Normal;
    /// Cut overflowing text at the end with this ellipsis (usually "…").
    std::optional<std::string> truncate;
    /// At most this many lines (0: no limit).
    uint32_t line_clamp = 0;
    TextAlign align = TextAlign::Left;
};

/// A laid-out piece of text, ready to paint at any origin.
class TextLayout {
public:
    virtual ~TextLayout() = default;
    /// The size the lines take.
    virtual Size size() const = 0;
    virtual size_t line_count() const = 0;
    /// Paints the lines with their top-left at `bounds.origin`; `bounds.size`
    /// is what layout gave the element (used for alignment).
    virtual void paint(Bounds const& bounds, Window& window) const = 0;
};

/// Lays out text; one instance serves many windows.
class TextBackend {
public:
    virtual ~TextBackend() = default;
    /// Lays out `text`, wrapping at `wrap_width` when given (unless the
    /// style says no-wrap), clamping and truncating as the style says.
    virtual std::shared_ptr<TextLayout> layout_text(std::string_view text, TextStyle const& style,
        std::optional<float> wrap_width)
        = 0;
};

/// Every character (code point) advances `advance_em × font size`; lines are
/// `line_height` tall; wraps at spaces. Paints nothing but a record of the text.
class FixedAdvanceTextBackend final : public TextBackend {
public:
    explicit FixedAdvanceTextBackend(float advance_em = 0.5f)
        : m_advance_em(advance_em)
    {
    }
    std::shared_ptr<TextLayout> layout_text(std::string_view text, TextStyle const& style,
        std::optional<float> wrap_width) override;

private:
    float m_advance_em;
};

}
