#pragma once

// The catalogue of themes the application can show: the two built-in themes
// from the compiled-in bundle and the user themes from the bundle files in
// the user themes directory. The built-in table is built once; the user
// table of a directory is rebuilt only when the directory's signature (its
// ".json" entries with their sizes and times) changes. A problem with a user
// file drops that file's themes, is recorded with the table and is written
// to standard error; it never stops anything.

#include "widget-kit/theme/app_theme.h"
#include "widget-kit/theme/theme_bundle.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace widget_kit {

/// One ready theme with its key (stored in settings) and display name.
struct RuntimeThemeSpec {
    std::string key;
    std::string name;
    AppTheme theme;
};

/// A problem with one user theme file.
struct RuntimeThemeIssue {
    std::filesystem::path path;
    std::string message;
};

using ThemeTable = std::map<std::string, RuntimeThemeSpec, std::less<>>;

/// The user themes of one directory, as of `signature`.
struct RuntimeThemeCache {
    uint64_t signature = 0;
    std::shared_ptr<ThemeTable const> themes;
    std::shared_ptr<std::vector<RuntimeThemeIssue> const> issues;
};

/// One choice of a theme picker.
struct ThemeOption {
    std::string key;
    std::string label;
};

/// The ready themes of a bundle in entry order; a user bundle's entries
/// with a built-in key are dropped silently.
enum class UserBundle : bool { No, Yes };
std::expected<std::vector<RuntimeThemeSpec>, ThemeParseError> collect_theme_specs(ThemeBundleFile bundle, UserBundle user_bundle);

/// The built-in themes; the program stops if they cannot be built.
ThemeTable const& embedded_theme_cache();

/// Sets where user themes live; only the first call counts.
void set_user_themes_dir(std::filesystem::path directory);
/// The user themes directory, created when missing; absent when unset or not creatable.
std::optional<std::filesystem::path> resolved_runtime_themes_dir();
/// The current user table, rescanned when the directory changed.
std::optional<RuntimeThemeCache> runtime_theme_cache_entry();
/// Every user and built-in theme, sorted by key.
std::vector<ThemeOption> merged_theme_options();

// The steps behind `runtime_theme_cache_entry`.
uint64_t runtime_themes_dir_signature(std::filesystem::path const& directory);
std::pair<ThemeTable, std::vector<RuntimeThemeIssue>> load_runtime_themes_from_dir(std::filesystem::path const& directory);
RuntimeThemeCache runtime_theme_cache_entry_for(std::filesystem::path const& directory);

}
