#pragma once

// What text asks for: a family with weight, style, OpenType features and
// fallback families. The text system resolves a Font to a concrete face.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

/// The family name that stands for the desktop's interface font.
inline constexpr char const* system_ui_font_family = ".SystemUIFont";

/// A font weight on the CSS scale (400 normal, 600 semibold, 700 bold).
struct FontWeight {
    float value = 400.0f;

    static constexpr FontWeight thin() { return { 100.0f }; }
    static constexpr FontWeight light() { return { 300.0f }; }
    static constexpr FontWeight normal() { return { 400.0f }; }
    static constexpr FontWeight medium() { return { 500.0f }; }
    static constexpr FontWeight semibold() { return { 600.0f }; }
    static constexpr FontWeight bold() { return { 700.0f }; }
    static constexpr FontWeight black() { return { 900.0f }; }
    bool operator==(FontWeight const&) const = default;
};

enum class FontStyle : uint8_t { Normal, Italic };

/// OpenType feature settings as (four-letter tag, value) pairs, e.g. {"calt", 0}.
struct FontFeatures {
    std::vector<std::pair<std::string, uint32_t>> settings;

    /// Features that turn programming ligatures off ("calt", "liga" = 0).
    static FontFeatures disable_ligatures();
    bool operator==(FontFeatures const&) const = default;
};

/// A requested font: family, features, fallback families, weight and style.
struct Font {
    std::string family;
    FontFeatures features;
    std::vector<std::string> fallbacks;
    FontWeight weight;
    FontStyle style = FontStyle::Normal;

    Font bold() const
    {
        Font f = *this;
        f.weight = FontWeight::bold();
        return f;
    }
    Font italic() const
    {
        Font f = *this;
        f.style = FontStyle::Italic;
        return f;
    }
    bool operator==(Font const&) const = default;
};

/// A font of the given family with default weight and style.
Font font(std::string family);

/// Index of a resolved face in the text system.
struct FontId {
    uint32_t value = 0;
    bool operator==(FontId const&) const = default;
    auto operator<=>(FontId const&) const = default;
};

/// Vertical metrics of a face in font units.
struct FontMetrics {
    uint32_t units_per_em = 1000;
    float ascent = 0;
    float descent = 0; // negative below the baseline
    float line_gap = 0;
    float cap_height = 0;
    float x_height = 0;
    float underline_position = 0;
    float underline_thickness = 0;

    /// Converts a value in font units to pixels at a font size.
    float to_pixels(float units, float font_size) const { return units * font_size / float(units_per_em); }
    float ascent_px(float font_size) const { return to_pixels(ascent, font_size); }
    float descent_px(float font_size) const { return to_pixels(descent, font_size); }
    float cap_height_px(float font_size) const { return to_pixels(cap_height, font_size); }
};

struct FontHash {
    size_t operator()(Font const& font) const;
};

}
