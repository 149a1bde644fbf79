#pragma once

// The interface and editor font families: the application-wide preference
// record, the catalogue of installed families (scanned once per process, in
// the background when the first window is built), the pickers' option lists
// and the rules that turn a configured family into one that is certainly
// available. ".SystemUIFont" stands for the desktop's interface font and is
// replaced by a concrete family only when a family is applied to text.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {
class App;
}

namespace widget_kit {

using FamilyList = std::shared_ptr<std::vector<std::string> const>;

struct AppFontPreferences {
    std::string ui_font_family = "IBM Plex Sans";
    std::string editor_font_family = "Lilex";
    bool use_font_ligatures = false;
    /// True once resolved for a window or published by the preferences window.
    bool initialized = false;
};

struct SystemFontCatalog {
    std::string system_ui_font_family;
    FamilyList families;
    FamilyList monospace_families;
};

struct FontOptionCatalog {
    FamilyList ui_options;
    FamilyList editor_options;
};

namespace font_preferences {

inline constexpr std::string_view system_ui_alias = ".SystemUIFont";

/// Starts the system font scan on a "font-catalog" thread unless it ran already.
void warm_font_catalog();
/// (all families, monospace families) of the compiled-in and installed fonts.
std::pair<std::vector<std::string>, std::vector<std::string>> collect_font_database_families();
/// Trimmed, without empty names and style aliases, one per ASCII-lowered
/// spelling (the first met), in case-insensitive order.
std::vector<std::string> normalize_font_names(std::vector<std::string> const& names);
SystemFontCatalog const& collect_font_database_system_font_catalog();
std::string resolved_system_ui_font_family(std::vector<std::string> const& families);
/// The pickers' lists, built once.
FontOptionCatalog const& font_option_catalog();
std::string display_label(std::string_view name);
std::string normalize_ui_font_family(std::optional<std::string_view> configured, std::vector<std::string> const& ui_options);
std::string normalize_editor_font_family_with_monospace_options(std::optional<std::string_view> configured,
    std::vector<std::string> const& editor_options, std::vector<std::string> const& monospace_families);
AppFontPreferences resolve_for_window(std::optional<std::string_view> ui_family, std::optional<std::string_view> editor_family,
    bool use_font_ligatures);
std::string resolve_applied_font_family(std::string_view name, std::string_view system_ui_font_family);
std::string applied_editor_font_family(std::string_view name);
std::string current_editor_font_family(toolkit::App& app);

}

}
