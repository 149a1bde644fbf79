#pragma once

// Theme bundle files: UTF-8 JSON holding one or more colour themes
// (`schema_version` 2). The built-in themes ship as one bundle and every
// user theme file is a bundle of the same format.
//
// Reading has two stages: the text becomes a generic JSON value, the fill
// pass completes each entry's `colors` from the built-in theme of the same
// appearance (so a user theme may give only the colours it changes), and
// then the typed records are read. The typed reading reports the first fault
// in the order the generic value holds the keys (byte order), and missing
// required keys after the present ones, in table order.

#include "widget-kit/theme/app_theme.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <expected>
#include <map>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace widget_kit {

/// A hex colour text: four channels, each a byte value over 255.
struct HexColor {
    Rgba rgba;
    /// Accepts "#rgb", "#rgba", "#rrggbb" and "#rrggbbaa" (white space trimmed).
    static std::optional<HexColor> parse(std::string_view text);
};

/// A colour value as written: a hex text, or an object of `hex` and `alpha`
/// (whose alpha replaces the one written in the hex text).
struct ThemeColor {
    struct Hex {
        HexColor hex;
    };
    struct HexWithAlpha {
        HexColor hex;
        float alpha = 1;
    };
    std::variant<Hex, HexWithAlpha> value;

    Rgba rgba() const;
};

/// The colours of one group (or one set of a group) in key order; a slot is
/// empty for an optional key the file leaves out.
using ThemeFileGroup = std::vector<std::optional<ThemeColor>>;

struct ThemeFileColors {
    ThemeFileGroup surface, foreground, stroke, interaction, accent;
    std::array<ThemeFileGroup, 4> status; // info, success, warning, danger
    ThemeFileGroup editor;
    std::array<ThemeFileGroup, 3> diff; // added, removed, modified
    ThemeFileGroup tooltip, scrollbar;
    ThemeColor shadow;
    std::optional<std::vector<ThemeColor>> graph_lane_palette;
    std::optional<std::vector<float>> graph_lane_hues;
};

struct ThemeBundleEntry {
    std::string key;
    std::string name;
    ThemeAppearance appearance = ThemeAppearance::Dark;
    ThemeFileColors colors;
    /// One slot per syntax key (42), absent when the entry has no `syntax`.
    std::optional<ThemeFileGroup> syntax;
    Radii radii;
};

struct ThemeBundleFile {
    uint32_t schema_version = 2;
    std::string name;
    std::optional<std::string> author;
    std::vector<ThemeBundleEntry> themes;
};

/// Why a bundle could not be read.
struct ThemeParseError {
    enum class Kind : uint8_t { Json, Schema };
    Kind kind = Kind::Json;
    std::string message;
    /// Line and column of a syntax error (1-based).
    std::optional<std::pair<size_t, size_t>> position;

    std::string display_text() const;
    static ThemeParseError schema(std::string message) { return { Kind::Schema, std::move(message), std::nullopt }; }
};

std::expected<ThemeBundleFile, ThemeParseError> parse_theme_bundle(std::string_view text);

/// Completes `target` in place with what `source` has and it lacks, at every
/// depth; colour objects (with a `hex` key) are never merged into.
void fill_missing_json_fields(nlohmann::json const& source, nlohmann::json& target,
    std::span<std::string_view const> skip_keys = {});

/// The built-in themes' `colors` objects by theme key, built once.
std::map<std::string, nlohmann::json, std::less<>> const& bundled_color_tokens();

}
