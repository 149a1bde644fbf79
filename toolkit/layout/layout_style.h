#pragma once

// The box model the flex engine understands. Lengths are already resolved
// to pixels or percentages (rem is turned into pixels when an element's style
// is converted); boxes are border-box sized: width and height include padding
// and border.

#include "toolkit/geometry/geometry.h"

#include <cstdint>
#include <optional>

namespace toolkit {

/// A length that may be automatic, in pixels or a percentage (0..100) of the
/// containing block.
struct Length {
    enum class Kind : uint8_t { Auto, Px, Percent };
    Kind kind = Kind::Auto;
    float value = 0;

    static constexpr Length automatic() { return {}; }
    static constexpr Length px(float v) { return { Kind::Px, v }; }
    static constexpr Length percent(float v) { return { Kind::Percent, v }; }
    constexpr bool is_auto() const { return kind == Kind::Auto; }
    /// Pixels, or nothing when automatic or a percentage of an unknown base.
    std::optional<float> resolve(std::optional<float> base) const
    {
        switch (kind) {
        case Kind::Auto: return std::nullopt;
        case Kind::Px: return value;
        case Kind::Percent:
            if (base)
                return *base * value / 100.f;
            return std::nullopt;
        }
        return std::nullopt;
    }
    /// Pixels with automatic and unresolvable percentages counted as 0.
    float resolve_or_zero(std::optional<float> base) const { return resolve(base).value_or(0.f); }
    friend constexpr bool operator==(Length, Length) = default;
};

struct LengthSize {
    Length width;
    Length height;
};

enum class Display : uint8_t { Flex, None };
enum class Position : uint8_t { Relative, Absolute };
enum class FlexDirection : uint8_t { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : uint8_t { NoWrap, Wrap, WrapReverse };
enum class AlignItems : uint8_t { Start, End, Center, Stretch, Baseline };
enum class AlignContent : uint8_t { Start, End, Center, Stretch, SpaceBetween, SpaceAround, SpaceEvenly };
enum class JustifyContent : uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Overflow : uint8_t { Visible, Hidden, Scroll };

/// Everything layout reads from a box's style.
struct LayoutStyle {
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
    Length flex_basis;
    LengthSize size;
    LengthSize min_size;
    /// Automatic here means no maximum.
    LengthSize max_size;
    EdgesOf<Length> margin { Length::px(0), Length::px(0), Length::px(0), Length::px(0) };
    EdgesOf<Length> padding { Length::px(0), Length::px(0), Length::px(0), Length::px(0) };
    Edges border_widths;
    EdgesOf<Length> inset;
    /// Column gap (between items on a row) and row gap.
    LengthSize gap { Length::px(0), Length::px(0) };
    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;
};

}
