#pragma once

// One table per colour group: its keys in file order, which are optional,
// and the model field each fills. The file reader takes the keys from here
// (for its unknown-field and missing-field messages) and the catalogue the
// fields, so the two never disagree.

#include "widget-kit/theme/app_theme.h"

#include <span>
#include <string_view>

namespace widget_kit::theme_groups {

template<typename G>
struct ColorField {
    std::string_view key;
    bool optional;
    Rgba G::*member;
};

inline constexpr ColorField<SurfaceColors> surface[] = {
    { "canvas", false, &SurfaceColors::canvas },
    { "chrome", false, &SurfaceColors::chrome },
    { "panel", false, &SurfaceColors::panel },
    { "raised", false, &SurfaceColors::raised },
    { "input", false, &SurfaceColors::input },
};

inline constexpr ColorField<ForegroundColors> foreground[] = {
    { "primary", false, &ForegroundColors::primary },
    { "secondary", false, &ForegroundColors::secondary },
    { "disabled", false, &ForegroundColors::disabled },
    { "placeholder", false, &ForegroundColors::placeholder },
    { "emphasis", false, &ForegroundColors::emphasis },
};

inline constexpr ColorField<StrokeColors> stroke[] = {
    { "subtle", false, &StrokeColors::subtle },
    { "default", false, &StrokeColors::default_ },
    { "control", false, &StrokeColors::control },
};

inline constexpr ColorField<InteractionColors> interaction[] = {
    { "hover_overlay", false, &InteractionColors::hover_overlay },
    { "pressed_overlay", false, &InteractionColors::pressed_overlay },
    { "hover_background", false, &InteractionColors::hover_background },
    { "pressed_background", false, &InteractionColors::pressed_background },
    { "selected_background", false, &InteractionColors::selected_background },
    { "row_hover_background", true, &InteractionColors::row_hover_background },
    { "row_selected_background", true, &InteractionColors::row_selected_background },
    { "selected_foreground", false, &InteractionColors::selected_foreground },
    { "selected_indicator", false, &InteractionColors::selected_indicator },
    { "focus_ring", false, &InteractionColors::focus_ring },
    { "focus_background", false, &InteractionColors::focus_background },
};

inline constexpr ColorField<AccentColors> accent[] = {
    { "foreground", false, &AccentColors::foreground },
    { "solid", false, &AccentColors::solid },
    { "on_solid", false, &AccentColors::on_solid },
    { "subtle_background", false, &AccentColors::subtle_background },
};

inline constexpr ColorField<StatusColorSet> status_set[] = {
    { "foreground", false, &StatusColorSet::foreground },
    { "background", false, &StatusColorSet::background },
    { "border", false, &StatusColorSet::border },
};
inline constexpr StatusColorSet StatusColors::*status_sets[] = { &StatusColors::info, &StatusColors::success,
    &StatusColors::warning, &StatusColors::danger };
inline constexpr std::string_view status_set_keys[] = { "info", "success", "warning", "danger" };

inline constexpr ColorField<EditorColors> editor[] = {
    { "background", false, &EditorColors::background },
    { "foreground", false, &EditorColors::foreground },
    { "gutter_background", false, &EditorColors::gutter_background },
    { "line_number", false, &EditorColors::line_number },
    { "cursor", false, &EditorColors::cursor },
    { "selection_background", false, &EditorColors::selection_background },
    { "search_match_background", false, &EditorColors::search_match_background },
    { "search_match_foreground", false, &EditorColors::search_match_foreground },
    { "bracket_match_background", false, &EditorColors::bracket_match_background },
    { "occurrence_highlight_background", true, &EditorColors::occurrence_highlight_background },
    { "indent_guide", false, &EditorColors::indent_guide },
};

inline constexpr ColorField<DiffColorSet> diff_set[] = {
    { "foreground", false, &DiffColorSet::foreground },
    { "background", false, &DiffColorSet::background },
    { "word_background", false, &DiffColorSet::word_background },
    { "focused_background", false, &DiffColorSet::focused_background },
};
inline constexpr DiffColorSet DiffColors::*diff_sets[] = { &DiffColors::added, &DiffColors::removed, &DiffColors::modified };
inline constexpr std::string_view diff_set_keys[] = { "added", "removed", "modified" };

inline constexpr ColorField<TooltipColors> tooltip[] = {
    { "background", false, &TooltipColors::background },
    { "foreground", false, &TooltipColors::foreground },
};

inline constexpr ColorField<ScrollbarColors> scrollbar[] = {
    { "thumb", false, &ScrollbarColors::thumb },
    { "thumb_hover", false, &ScrollbarColors::thumb_hover },
    { "thumb_pressed", false, &ScrollbarColors::thumb_pressed },
};

/// The keys of `colors`, in file order.
inline constexpr std::string_view colors_keys[] = { "surface", "foreground", "stroke", "interaction", "accent",
    "status", "editor", "diff", "tooltip", "scrollbar", "shadow", "graph_lane_palette", "graph_lane_hues" };

/// The 42 syntax keys in file order (the model spells three of them with a
/// trailing underscore where the key is a C++ keyword).
inline constexpr std::string_view syntax_keys[] = {
#define QUILLMERE_SYNTAX_KEY(name) #name,
    QUILLMERE_SYNTAX_COLORS(QUILLMERE_SYNTAX_KEY, QUILLMERE_SYNTAX_KEY)
#undef QUILLMERE_SYNTAX_KEY
};
inline constexpr size_t syntax_count = std::size(syntax_keys);
static_assert(syntax_count == 42);

/// The file key of a syntax entry: the model name without a trailing "_".
constexpr std::string_view syntax_file_key(size_t index)
{
    auto key = syntax_keys[index];
    return key.ends_with('_') ? key.substr(0, key.size() - 1) : key;
}

template<typename G, size_t N>
constexpr std::array<std::string_view, N> keys_of(ColorField<G> const (&fields)[N])
{
    std::array<std::string_view, N> keys {};
    for (size_t i = 0; i < N; ++i)
        keys[i] = fields[i].key;
    return keys;
}

}
