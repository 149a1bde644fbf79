#pragma once

#include <cstdint>

namespace toolkit {

/// A straight-alpha colour with components in 0..1.
struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    /// From 0xRRGGBBAA.
    static constexpr Rgba hex(uint32_t rgba)
    {
        return { ((rgba >> 24) & 0xff) / 255.f, ((rgba >> 16) & 0xff) / 255.f,
            ((rgba >> 8) & 0xff) / 255.f, (rgba & 0xff) / 255.f };
    }
    /// From 0xRRGGBB, opaque.
    static constexpr Rgba rgb(uint32_t rgb) { return hex((rgb << 8) | 0xff); }
    static constexpr Rgba transparent() { return {}; }
    static constexpr Rgba black() { return { 0, 0, 0, 1 }; }
    static constexpr Rgba white() { return { 1, 1, 1, 1 }; }
    /// From hue (0..360), saturation, lightness and alpha (0..1).
    static Rgba hsla(float h, float s, float l, float a);

    constexpr Rgba with_alpha(float alpha) const { return { r, g, b, alpha }; }
    constexpr Rgba fade(float opacity) const { return { r, g, b, a * opacity }; }
    constexpr bool is_transparent() const { return a <= 0; }
    friend constexpr bool operator==(Rgba, Rgba) = default;
};

}
