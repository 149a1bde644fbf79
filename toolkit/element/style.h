#pragma once

// The style of a box as views write it: lengths may be in rem (scaled with
// the window's rem size), text properties are refinements inherited by
// descendants, and hover/active/focus/group-hover refinements change how the
// box paints (not its layout) while the condition holds.

#include "toolkit/element/text_backend.h"
#include "toolkit/geometry/color.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/layout/layout_style.h"
#include "toolkit/scene/scene.h"
#include "toolkit/window/window_options.h"

#include <optional>
#include <string>
#include <vector>

namespace toolkit {

/// A length as written in a view: automatic, pixels, rem or a percentage.
struct Dim {
    enum class Kind : uint8_t { Auto, Px, Rem, Percent };
    Kind kind = Kind::Auto;
    float value = 0;

    constexpr Length to_length(float rem_size) const
    {
        switch (kind) {
        case Kind::Auto: return Length::automatic();
        case Kind::Px: return Length::px(value);
        case Kind::Rem: return Length::px(value * rem_size);
        case Kind::Percent: return Length::percent(value);
        }
        return Length::automatic();
    }
    /// Pixels (automatic and percentages count as 0).
    constexpr float to_px(float rem_size) const
    {
        return kind == Kind::Px ? value : kind == Kind::Rem ? value * rem_size : 0.f;
    }
    friend constexpr bool operator==(Dim, Dim) = default;
};

constexpr Dim px(float v) { return { Dim::Kind::Px, v }; }
constexpr Dim rems(float v) { return { Dim::Kind::Rem, v }; }
/// A fraction (0..1) of the containing block.
constexpr Dim relative(float fraction) { return { Dim::Kind::Percent, fraction * 100.f }; }
constexpr Dim percent(float v) { return { Dim::Kind::Percent, v }; }
constexpr Dim auto_dim() { return {}; }

/// A drop shadow: offset, blur, spread and colour.
struct BoxShadow {
    Rgba color;
    Point offset;
    float blur_radius = 0;
    float spread_radius = 0;
    friend bool operator==(BoxShadow const&, BoxShadow const&) = default;
};

/// Text properties a box sets for its descendants; unset ones are inherited.
struct TextStyleRefinement {
    std::optional<std::string> font_family;
    std::optional<std::vector<FontFeature>> font_features;
    std::optional<uint16_t> font_weight;
    std::optional<FontStyle> font_style;
    std::optional<Dim> font_size;
    /// A pixel or rem height, or (Percent kind) a multiple ×100 of the font size.
    std::optional<Dim> line_height;
    std::optional<Rgba> color;
    std::optional<Rgba> background;
    std::optional<TextUnderlineStyle> underline;
    std::optional<bool> strikethrough;
    std::optional<WhiteSpace> white_space;
    std::optional<std::string> truncate;
    std::optional<uint32_t> line_clamp;
    std::optional<TextAlign> align;

    bool is_empty() const;
    void apply_to(TextStyle& style, float rem_size) const;
    void refine(TextStyleRefinement const& other);
};

/// Paint-only properties changed while hovered, pressed or focused.
struct StyleRefinement {
    std::optional<Background> background;
    std::optional<Rgba> border_color;
    std::optional<Rgba> text_color;
    std::optional<float> opacity;
    std::optional<std::vector<BoxShadow>> box_shadows;
    std::optional<CursorStyle> cursor;

    StyleRefinement&& bg(Rgba c) && { background = Background::solid(c); return std::move(*this); }
    StyleRefinement&& bg(Background b) && { background = b; return std::move(*this); }
    StyleRefinement&& with_border_color(Rgba c) && { border_color = c; return std::move(*this); }
    StyleRefinement&& with_text_color(Rgba c) && { text_color = c; return std::move(*this); }
    StyleRefinement&& with_opacity(float o) && { opacity = o; return std::move(*this); }
    StyleRefinement&& with_shadow(std::vector<BoxShadow> s) && { box_shadows = std::move(s); return std::move(*this); }
    StyleRefinement&& with_cursor(CursorStyle c) && { cursor = c; return std::move(*this); }
    bool is_empty() const { return !background && !border_color && !text_color && !opacity && !box_shadows && !cursor; }
};

/// The full style of a div (and of a canvas).
struct Style {
    Display display = Display::Flex;
    Position position = Position::Relative;
    FlexDirection flex_direction = FlexDirection::Row;
    FlexWrap flex_wrap = FlexWrap::NoWrap;
    AlignItems align_items = AlignItems::Stretch;
    std::optional<AlignItems> align_self;
    AlignContent align_content = AlignContent::Stretch;
    JustifyContent justify_content = JustifyContent::Start;
    float flex_grow = 0;
    float flex_shrink = 1;
    Dim flex_basis;
    Dim width, height;
    Dim min_width, min_height;
    Dim max_width, max_height;
    EdgesOf<Dim> margin { px(0), px(0), px(0), px(0) };
    EdgesOf<Dim> padding { px(0), px(0), px(0), px(0) };
    EdgesOf<Dim> inset;
    Dim column_gap = px(0), row_gap = px(0);
    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;

    Background background;
    Edges border_widths;
    Rgba border_color;
    bool border_dashed = false;
    CornersOf<Dim> corner_radii { px(0), px(0), px(0), px(0) };
    std::vector<BoxShadow> box_shadows;
    float opacity = 1;
    std::optional<CursorStyle> cursor;
    TextStyleRefinement text;

    /// The part layout reads, with rem resolved.
    LayoutStyle to_layout(float rem_size) const;
    /// Corner radii in pixels, clamped to half the box's shorter side.
    Corners resolved_radii(Size size, float rem_size) const;
    void refine(StyleRefinement const& r);
    bool paints_anything() const;
};

}
