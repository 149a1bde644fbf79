#include "widget-kit/theme/theme_catalog.h"

#include "widget-kit/theme/builtin_theme_bundle.h"
#include "widget-kit/theme/theme_groups_internal.h"

#include "foundation/util/file_io.h"
#include "foundation/util/fnv1a.h"

#include <fmt/format.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace widget_kit {

namespace {

namespace g = theme_groups;

/// Writes the group's given colours into `out`; the table's fallbacks fill the rest later.
template<typename G, size_t N>
void apply_group(ThemeFileGroup const& file, theme_groups::ColorField<G> const (&fields)[N], G& out)
{
    for (size_t i = 0; i < N && i < file.size(); ++i)
        if (file[i])
            out.*fields[i].member = file[i]->rgba();
}

bool given(ThemeFileGroup const& file, size_t index) { return index < file.size() && file[index].has_value(); }

constexpr size_t syntax_index(std::string_view key)
{
    for (size_t i = 0; i < g::syntax_count; ++i)
        if (g::syntax_file_key(i) == key)
            return i;
    return g::syntax_count;
}

SyntaxColors resolve_syntax(std::optional<ThemeFileGroup> const& file, AppTheme const& theme)
{
    std::array<std::optional<Rgba>, g::syntax_count> r;
    if (file)
        for (size_t i = 0; i < g::syntax_count && i < file->size(); ++i)
            if ((*file)[i])
                r[i] = (*file)[i]->rgba();

    float t = theme.appearance == ThemeAppearance::Dark ? 0.42f : 0.58f;
    Rgba primary = theme.foreground.primary;
    auto tone = [&](Rgba a) {
        return Rgba { a.r + (primary.r - a.r) * t, a.g + (primary.g - a.g) * t, a.b + (primary.b - a.b) * t, 1.0f };
    };
    auto fill = [&](std::initializer_list<std::string_view> keys, Rgba value) {
        for (auto key : keys)
            if (auto& slot = r[syntax_index(key)]; !slot)
                slot = value;
    };
    auto resolved = [&](std::string_view key) { return *r[syntax_index(key)]; };

    // Base colours first, then those that copy a resolved base.
    fill({ "comment", "comment_doc", "variable_parameter", "operator", "punctuation", "punctuation_bracket", "punctuation_delimiter" },
        theme.foreground.secondary);
    fill({ "keyword", "keyword_control", "function", "function_method", "function_special", "variable_special", "property",
             "attribute", "lifetime" },
        tone(theme.accent.foreground));
    fill({ "string_escape", "number", "boolean", "constant" }, tone(theme.status.success.foreground));
    fill({ "string", "type", "type_builtin", "type_interface", "tag" }, tone(theme.status.warning.foreground));
    fill({ "string_regex", "string_special", "markup_link", "text_literal", "diff_plus" }, resolved("string"));
    fill({ "preproc", "markup_heading", "diff_minus" }, resolved("keyword"));
    fill({ "constructor" }, resolved("function"));
    fill({ "namespace", "diff_delta" }, resolved("type"));
    fill({ "variable_builtin" }, resolved("variable_special"));
    fill({ "constant_builtin" }, resolved("constant"));
    fill({ "punctuation_special", "punctuation_list_marker" }, resolved("punctuation"));
    if (auto variable = r[syntax_index("variable")])
        fill({ "label" }, *variable);

    SyntaxColors out;
    size_t i = 0;
#define QUILLMERE_REQUIRED(name) out.name = *r[i++];
#define QUILLMERE_OPTIONAL(name) out.name = r[i++];
    QUILLMERE_SYNTAX_COLORS(QUILLMERE_REQUIRED, QUILLMERE_OPTIONAL)
#undef QUILLMERE_REQUIRED
#undef QUILLMERE_OPTIONAL
    return out;
}

GraphLanePalette build_lane_palette(ThemeFileColors const& colors, ThemeAppearance appearance)
{
    GraphLanePalette palette;
    if (colors.graph_lane_palette && !colors.graph_lane_palette->empty()) {
        for (auto const& color : *colors.graph_lane_palette) {
            if (palette.count == max_graph_lanes)
                break;
            palette.colors[palette.count++] = color.rgba();
        }
        return palette;
    }
    float lightness = appearance == ThemeAppearance::Dark ? 0.62f : 0.33f;
    auto lane = [&](float hue) {
        Rgba c = Rgba::hsla(hue * 360.0f, 0.75f, lightness, 1.0f);
        return Rgba { std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), 1.0f };
    };
    if (colors.graph_lane_hues && !colors.graph_lane_hues->empty()) {
        for (float hue : *colors.graph_lane_hues) {
            if (palette.count == max_graph_lanes)
                break;
            palette.colors[palette.count++] = lane(hue);
        }
        return palette;
    }
    for (size_t i = 0; i < max_graph_lanes; ++i)
        palette.colors[i] = lane(std::fmod(float(i) * 0.13f, 1.0f));
    palette.count = max_graph_lanes;
    return palette;
}

AppTheme build_theme(ThemeBundleEntry const& entry)
{
    auto const& c = entry.colors;
    AppTheme theme;
    theme.appearance = entry.appearance;
    apply_group(c.surface, g::surface, theme.surface);
    apply_group(c.foreground, g::foreground, theme.foreground);
    apply_group(c.stroke, g::stroke, theme.stroke);
    apply_group(c.interaction, g::interaction, theme.interaction);
    if (!given(c.interaction, 5))
        theme.interaction.row_hover_background = theme.interaction.hover_background;
    if (!given(c.interaction, 6))
        theme.interaction.row_selected_background = theme.interaction.selected_background;
    apply_group(c.accent, g::accent, theme.accent);
    for (size_t i = 0; i < c.status.size(); ++i)
        apply_group(c.status[i], g::status_set, theme.status.*g::status_sets[i]);
    apply_group(c.editor, g::editor, theme.editor);
    if (!given(c.editor, 9))
        theme.editor.occurrence_highlight_background = theme.editor.bracket_match_background;
    for (size_t i = 0; i < c.diff.size(); ++i)
        apply_group(c.diff[i], g::diff_set, theme.diff.*g::diff_sets[i]);
    apply_group(c.tooltip, g::tooltip, theme.tooltip);
    apply_group(c.scrollbar, g::scrollbar, theme.scrollbar);
    theme.shadow = c.shadow.rgba();
    theme.syntax = resolve_syntax(entry.syntax, theme);
    theme.radii = entry.radii;
    theme.graph_lane_palette = &intern_lane_palette(build_lane_palette(c, entry.appearance));
    return theme;
}

bool has_json_extension(std::filesystem::path const& path)
{
    auto name = path.filename().string();
    auto dot = name.rfind('.');
    return dot != std::string::npos && dot != 0 && name.substr(dot + 1) == "json";
}

/// The readable ".json" entries of a directory, sorted; none when it cannot be listed.
std::vector<std::filesystem::path> json_entries(std::filesystem::path const& directory)
{
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    std::filesystem::directory_iterator it(directory, ec), end;
    if (ec)
        return paths;
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        auto path = directory / it->path().filename();
        if (has_json_extension(path))
            paths.push_back(std::move(path));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::mutex user_dir_mutex;
std::optional<std::filesystem::path> user_themes_dir;

}

std::expected<std::vector<RuntimeThemeSpec>, ThemeParseError> collect_theme_specs(ThemeBundleFile bundle, UserBundle user_bundle)
{
    if (bundle.themes.empty())
        return std::unexpected(ThemeParseError::schema("theme bundle must define at least one theme"));
    std::set<std::string, std::less<>> seen;
    std::vector<RuntimeThemeSpec> specs;
    for (auto& entry : bundle.themes) {
        if (user_bundle == UserBundle::Yes && embedded_theme_cache().contains(entry.key))
            continue;
        if (!seen.insert(entry.key).second)
            return std::unexpected(ThemeParseError::schema(fmt::format("theme bundle defines duplicate key `{}`", entry.key)));
        AppTheme theme = build_theme(entry);
        specs.push_back({ std::move(entry.key), std::move(entry.name), theme });
    }
    return specs;
}

ThemeTable const& embedded_theme_cache()
{
    static ThemeTable const table = [] {
        auto fail = [](std::string const& why) {
            std::fprintf(stderr, "failed to load built-in theme file quillmere: %s\n", why.c_str());
            std::abort();
        };
        auto bundle = parse_theme_bundle(builtin_theme_bundle_text());
        if (!bundle)
            fail(bundle.error().display_text());
        auto specs = collect_theme_specs(std::move(*bundle), UserBundle::No);
        if (!specs)
            fail(specs.error().display_text());
        ThemeTable built;
        for (auto& spec : *specs)
            built.insert_or_assign(spec.key, std::move(spec));
        return built;
    }();
    return table;
}

void set_user_themes_dir(std::filesystem::path directory)
{
    std::lock_guard lock(user_dir_mutex);
    if (!user_themes_dir)
        user_themes_dir = std::move(directory);
}

std::optional<std::filesystem::path> resolved_runtime_themes_dir()
{
    std::optional<std::filesystem::path> directory;
    {
        std::lock_guard lock(user_dir_mutex);
        directory = user_themes_dir;
    }
    if (!directory)
        return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(*directory, ec);
    if (ec || !std::filesystem::is_directory(*directory, ec))
        return std::nullopt;
    return directory;
}

uint64_t runtime_themes_dir_signature(std::filesystem::path const& directory)
{
    auto paths = json_entries(directory);
    if (paths.empty())
        return 0;
    uint64_t hash = foundation::fnv1a_offset;
    auto mix = [&](std::string_view bytes) { hash = foundation::fnv1a(bytes, hash); };
    auto mix_u64 = [&](uint64_t v) { mix(std::string_view(reinterpret_cast<char const*>(&v), sizeof v)); };
    for (auto const& path : paths) {
        mix(path.native());
        mix_u64(0); // separates the path from the numbers
        std::error_code ec;
        auto length = std::filesystem::file_size(path, ec);
        mix_u64(ec ? 0 : length);
        auto time = std::filesystem::last_write_time(path, ec);
        auto since_epoch = ec ? std::chrono::nanoseconds(-1)
                              : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::file_clock::to_sys(time).time_since_epoch());
        bool known = since_epoch.count() >= 0;
        mix_u64(known ? 1 : 0);
        if (known)
            mix_u64(uint64_t(since_epoch.count()));
    }
    return hash;
}

std::pair<ThemeTable, std::vector<RuntimeThemeIssue>> load_runtime_themes_from_dir(std::filesystem::path const& directory)
{
    ThemeTable table;
    std::vector<RuntimeThemeIssue> issues;
    for (auto const& path : json_entries(directory)) {
        if (path.stem() == "quillmere")
            continue;
        auto problem = [&]() -> std::optional<std::string> {
            auto text = foundation::file_io::read_whole_file(path);
            if (!text)
                return fmt::format("failed to read file: {}", text.error().message());
            auto bundle = parse_theme_bundle(*text);
            if (!bundle)
                return bundle.error().display_text();
            auto specs = collect_theme_specs(std::move(*bundle), UserBundle::Yes);
            if (!specs)
                return specs.error().display_text();
            for (auto& spec : *specs)
                table.insert_or_assign(spec.key, std::move(spec));
            return std::nullopt;
        }();
        if (problem) {
            std::fprintf(stderr, "Ignoring custom theme %s: %s\n", path.c_str(), problem->c_str());
            issues.push_back({ path, std::move(*problem) });
        }
    }
    return { std::move(table), std::move(issues) };
}

RuntimeThemeCache runtime_theme_cache_entry_for(std::filesystem::path const& directory)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, RuntimeThemeCache> caches;
    uint64_t signature = runtime_themes_dir_signature(directory);
    {
        std::lock_guard lock(mutex);
        if (auto it = caches.find(directory); it != caches.end() && it->second.signature == signature)
            return it->second;
    }
    // Files are read without the lock; two callers that both find the entry
    // stale both rebuild it and the later insertion stays.
    auto [themes, issues] = load_runtime_themes_from_dir(directory);
    RuntimeThemeCache entry { signature, std::make_shared<ThemeTable const>(std::move(themes)),
        std::make_shared<std::vector<RuntimeThemeIssue> const>(std::move(issues)) };
    std::lock_guard lock(mutex);
    if (caches.size() >= 16 && !caches.contains(directory))
        caches.clear();
    caches.insert_or_assign(directory, entry);
    return entry;
}

std::optional<RuntimeThemeCache> runtime_theme_cache_entry()
{
    auto directory = resolved_runtime_themes_dir();
    if (!directory)
        return std::nullopt;
    return runtime_theme_cache_entry_for(*directory);
}

std::vector<ThemeOption> merged_theme_options()
{
    std::map<std::string, ThemeOption> options;
    if (auto user = runtime_theme_cache_entry())
        for (auto const& [key, spec] : *user->themes)
            options.insert_or_assign(key, ThemeOption { spec.key, spec.name });
    for (auto const& [key, spec] : embedded_theme_cache())
        options.insert_or_assign(key, ThemeOption { spec.key, spec.name });
    std::vector<ThemeOption> out;
    for (auto& [key, option] : options)
        out.push_back(std::move(option));
    return out;
}

std::optional<AppTheme> AppTheme::from_key(std::string_view key)
{
    auto const& builtin = embedded_theme_cache();
    if (auto it = builtin.find(key); it != builtin.end())
        return it->second.theme;
    if (auto user = runtime_theme_cache_entry())
        if (auto it = user->themes->find(key); it != user->themes->end())
            return it->second.theme;
    return std::nullopt;
}

AppTheme AppTheme::default_for_appearance(toolkit::WindowAppearance appearance)
{
    bool light = appearance == toolkit::WindowAppearance::Light;
    if (auto theme = from_key(light ? "quillmere_light" : "quillmere_dark"))
        return *theme;
    std::fprintf(stderr, "%s\n", light ? "missing default light theme `quillmere_light`" : "missing default dark theme `quillmere_dark`");
    std::abort();
}

AppTheme AppTheme::default_dark() { return default_for_appearance(toolkit::WindowAppearance::Dark); }

}
