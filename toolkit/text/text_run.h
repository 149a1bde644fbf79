#pragma once

// Styled runs over a line of UTF-8 text: each run covers `len` bytes and says
// how they are drawn.

#include "toolkit/text/font.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit {

/// A straight-alpha colour with channels in 0..1.
struct TextColor {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr TextColor rgb(uint32_t hex)
    {
        return { float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, 1.0f };
    }
    bool operator==(TextColor const&) const = default;
};

struct TextUnderline {
    float thickness = 1.0f;
    std::optional<TextColor> color; // the run's colour when absent
    bool wavy = false;
    bool operator==(TextUnderline const&) const = default;
};

struct StrikethroughStyle {
    float thickness = 1.0f;
    std::optional<TextColor> color;
    bool operator==(StrikethroughStyle const&) const = default;
};

/// How `len` bytes of a line are drawn.
struct TextRun {
    size_t len = 0;
    Font font;
    TextColor color;
    std::optional<TextColor> background_color;
    std::optional<TextUnderline> underline;
    std::optional<StrikethroughStyle> strikethrough;
    bool operator==(TextRun const&) const = default;
};

/// A run after its font has been resolved; the shaping cache keys on these.
struct FontRun {
    size_t len = 0;
    FontId font_id;
    bool operator==(FontRun const&) const = default;
};

/// Decoration of a run of a shaped line, by byte length.
struct DecorationRun {
    uint32_t len = 0;
    TextColor color;
    std::optional<TextColor> background_color;
    std::optional<TextUnderline> underline;
    std::optional<StrikethroughStyle> strikethrough;
    bool operator==(DecorationRun const&) const = default;
};

}
