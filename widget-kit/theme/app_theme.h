#pragma once

// The resolved theme every view reads: a plain value with the appearance,
// the colour groups of the theme file, the shadow colour, the syntax
// colours, the history graph's lane palette and six corner radii. It has no
// key and no name (the catalogue entry holding it has those) and owns
// nothing on the heap: the lane palette is a reference to an interned
// palette that lives as long as the process, so copying a theme is a flat
// copy. Views keep their own copy and compare an incoming theme with it
// (`AppTheme::eq`) before re-styling.
//
// The group keys and colour keys are those of the theme file; the tables of
// keys below (`theme_groups.h`) serve the file reader and the model alike.

#include "toolkit/element/style.h"
#include "toolkit/geometry/color.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace widget_kit {

using toolkit::Rgba;

enum class ThemeAppearance : uint8_t { Light, Dark };

struct SurfaceColors {
    Rgba canvas, chrome, panel, raised, input;
    friend bool operator==(SurfaceColors const&, SurfaceColors const&) = default;
};

struct ForegroundColors {
    Rgba primary, secondary, disabled, placeholder, emphasis;
    friend bool operator==(ForegroundColors const&, ForegroundColors const&) = default;
};

struct StrokeColors {
    Rgba subtle, default_, control;
    friend bool operator==(StrokeColors const&, StrokeColors const&) = default;
};

struct InteractionColors {
    Rgba hover_overlay, pressed_overlay, hover_background, pressed_background, selected_background,
        row_hover_background, row_selected_background, selected_foreground, selected_indicator, focus_ring,
        focus_background;
    friend bool operator==(InteractionColors const&, InteractionColors const&) = default;
};

struct AccentColors {
    Rgba foreground, solid, on_solid, subtle_background;
    friend bool operator==(AccentColors const&, AccentColors const&) = default;
};

struct StatusColorSet {
    Rgba foreground, background, border;
    friend bool operator==(StatusColorSet const&, StatusColorSet const&) = default;
};

struct StatusColors {
    StatusColorSet info, success, warning, danger;
    friend bool operator==(StatusColors const&, StatusColors const&) = default;
};

struct EditorColors {
    Rgba background, foreground, gutter_background, line_number, cursor, selection_background,
        search_match_background, search_match_foreground, bracket_match_background,
        occurrence_highlight_background, indent_guide;
    friend bool operator==(EditorColors const&, EditorColors const&) = default;
};

struct DiffColorSet {
    Rgba foreground, background, word_background, focused_background;
    friend bool operator==(DiffColorSet const&, DiffColorSet const&) = default;
};

struct DiffColors {
    DiffColorSet added, removed, modified;
    friend bool operator==(DiffColors const&, DiffColors const&) = default;
};

struct TooltipColors {
    Rgba background, foreground;
    friend bool operator==(TooltipColors const&, TooltipColors const&) = default;
};

struct ScrollbarColors {
    Rgba thumb, thumb_hover, thumb_pressed;
    friend bool operator==(ScrollbarColors const&, ScrollbarColors const&) = default;
};

// The 42 syntax colours in file order; token kinds 1..42 follow this order
// (kind 0 is "no syntax colour"). `variable` and `label` may be absent.
#define QUILLMERE_SYNTAX_COLORS(REQUIRED, OPTIONAL)                                                          \
    REQUIRED(comment) REQUIRED(comment_doc) REQUIRED(string) REQUIRED(string_escape) REQUIRED(string_regex) \
    REQUIRED(string_special) REQUIRED(keyword) REQUIRED(keyword_control) REQUIRED(preproc) REQUIRED(number) \
    REQUIRED(boolean) REQUIRED(function) REQUIRED(function_method) REQUIRED(function_special)                \
    REQUIRED(constructor) REQUIRED(type) REQUIRED(type_builtin) REQUIRED(type_interface) REQUIRED(namespace_) \
    OPTIONAL(variable) REQUIRED(variable_parameter) REQUIRED(variable_special) REQUIRED(variable_builtin)    \
    REQUIRED(property) OPTIONAL(label) REQUIRED(constant) REQUIRED(constant_builtin) REQUIRED(operator_)    \
    REQUIRED(punctuation) REQUIRED(punctuation_bracket) REQUIRED(punctuation_delimiter)                     \
    REQUIRED(punctuation_special) REQUIRED(punctuation_list_marker) REQUIRED(tag) REQUIRED(attribute)       \
    REQUIRED(markup_heading) REQUIRED(markup_link) REQUIRED(text_literal) REQUIRED(diff_plus)               \
    REQUIRED(diff_minus) REQUIRED(diff_delta) REQUIRED(lifetime)

struct SyntaxColors {
#define QUILLMERE_REQUIRED_FIELD(name) Rgba name;
#define QUILLMERE_OPTIONAL_FIELD(name) std::optional<Rgba> name;
    QUILLMERE_SYNTAX_COLORS(QUILLMERE_REQUIRED_FIELD, QUILLMERE_OPTIONAL_FIELD)
#undef QUILLMERE_REQUIRED_FIELD
#undef QUILLMERE_OPTIONAL_FIELD
    friend bool operator==(SyntaxColors const&, SyntaxColors const&) = default;
};

inline constexpr size_t max_graph_lanes = 64;

/// The colours of the history graph's lanes.
struct GraphLanePalette {
    uint8_t count = 0;
    std::array<Rgba, max_graph_lanes> colors {};

    /// The used colours (at least one); lane i takes entry i modulo the length.
    std::span<Rgba const> as_slice() const;
};

/// The one shared palette equal (bit for bit) to `candidate`; never freed.
GraphLanePalette const& intern_lane_palette(GraphLanePalette const& candidate);

/// Corner radii in pixels.
struct Radii {
    float panel = 0, pill = 0, row = 0, control = 8, popover = 10, window = 12;
    friend bool operator==(Radii const&, Radii const&) = default;
};

struct AppTheme {
    ThemeAppearance appearance = ThemeAppearance::Dark;
    SurfaceColors surface;
    ForegroundColors foreground;
    StrokeColors stroke;
    InteractionColors interaction;
    AccentColors accent;
    StatusColors status;
    EditorColors editor;
    DiffColors diff;
    TooltipColors tooltip;
    ScrollbarColors scrollbar;
    /// Only its red, green and blue are used.
    Rgba shadow;
    SyntaxColors syntax;
    GraphLanePalette const* graph_lane_palette = nullptr;
    Radii radii;

    /// Field-by-field equality; palettes compare by content.
    static bool eq(AppTheme const& a, AppTheme const& b);
    friend bool operator==(AppTheme const& a, AppTheme const& b) { return eq(a, b); }

    // The catalogue (theme_catalog.cpp) resolves these.
    static std::optional<AppTheme> from_key(std::string_view key);
    static AppTheme default_for_appearance(toolkit::WindowAppearance appearance);
    static AppTheme default_dark();
};

/// The two shadows of modal surfaces.
std::vector<toolkit::BoxShadow> shadow_modal(AppTheme const& theme);
/// The one shadow of popovers, tooltips and toasts.
std::vector<toolkit::BoxShadow> shadow_popover(AppTheme const& theme);
/// The violet-tinted background of a surface showing historical content.
Rgba historical_surface_bg(ThemeAppearance appearance, Rgba base);

}
