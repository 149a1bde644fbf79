#include "widget-kit/theme/theme_catalog.h"

#include "foundation/util/file_io.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <thread>

using namespace widget_kit;

namespace {

std::string bundle(std::string const& entries)
{
    return R"({"schema_version": 2, "name": "User", "themes": [)" + entries + "]}";
}

std::string entry(std::string const& key, std::string const& extra = "", char const* appearance = "dark")
{
    return R"({"key": ")" + key + R"(", "name": "Name )" + key + R"(", "appearance": ")" + appearance
        + R"(", "radii": {"panel": 1, "pill": 2, "row": 3})" + extra + "}";
}

void write(std::filesystem::path const& path, std::string const& text)
{
    ASSERT_TRUE(foundation::file_io::write_whole_file(path, text).has_value());
}

Rgba tone(Rgba a, Rgba p, float t) { return { a.r + (p.r - a.r) * t, a.g + (p.g - a.g) * t, a.b + (p.b - a.b) * t, 1 }; }

}

TEST(ThemeCatalog, BuiltInThemesResolve)
{
    auto dark = AppTheme::from_key("quillmere_dark");
    auto light = AppTheme::from_key("quillmere_light");
    ASSERT_TRUE(dark && light);
    EXPECT_EQ(dark->surface.canvas, Rgba::hex(0x0f1219ff));
    EXPECT_EQ(dark->accent.solid, Rgba::hex(0x4b9fd5ff));
    EXPECT_EQ(dark->graph_lane_palette->count, 64);
    EXPECT_EQ(dark->graph_lane_palette->colors[0], Rgba::hex(0x4b9fd5ff));
    EXPECT_EQ(light->shadow, Rgba::hex(0x0b1220ff));
    EXPECT_EQ(light->interaction.row_hover_background, Rgba::hex(0xe8edf3ff));
    EXPECT_EQ(light->interaction.row_selected_background, Rgba::hex(0xdceaf5ff));
    // Lanes from hues at lightness 0.33: about (147, 21, 21) first.
    auto lane = light->graph_lane_palette->colors[0];
    EXPECT_NEAR(lane.r * 255, 147, 1);
    EXPECT_NEAR(lane.g * 255, 21, 1);
    EXPECT_FALSE(AppTheme::from_key("Quillmere_dark").has_value());
    EXPECT_FALSE(AppTheme::from_key("nope").has_value());

    auto options = merged_theme_options();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].key, "quillmere_dark");
    EXPECT_EQ(options[0].label, "Midnight");
    EXPECT_EQ(options[1].label, "Light");
}

TEST(ThemeCatalog, CollectRejectsEmptyAndDuplicateBundles)
{
    auto collect = [](std::string const& text, UserBundle user) {
        auto parsed = parse_theme_bundle(text);
        EXPECT_TRUE(parsed.has_value());
        return collect_theme_specs(std::move(*parsed), user);
    };
    EXPECT_EQ(collect(bundle(""), UserBundle::Yes).error().display_text(), "theme bundle must define at least one theme");
    EXPECT_EQ(collect(bundle(entry("a") + "," + entry("b") + "," + entry("a")), UserBundle::Yes).error().display_text(),
        "theme bundle defines duplicate key `a`");
    auto mine = collect(bundle(entry("quillmere_dark") + "," + entry("mine")), UserBundle::Yes);
    ASSERT_TRUE(mine.has_value());
    ASSERT_EQ(mine->size(), 1u);
    EXPECT_EQ((*mine)[0].key, "mine");
    auto both_builtin = collect(bundle(entry("quillmere_dark") + "," + entry("quillmere_dark")), UserBundle::Yes);
    ASSERT_TRUE(both_builtin.has_value());
    EXPECT_TRUE(both_builtin->empty());
    EXPECT_FALSE(collect(bundle(entry("x") + "," + entry("x")), UserBundle::No).has_value());
}

TEST(ThemeCatalog, MissingColoursTakeTheirDefaults)
{
    auto parsed = parse_theme_bundle(bundle(entry("a") + "," + entry("b", R"(, "syntax": {"variable": "#102030", "string": "#405060"})")
        + "," + entry("c", R"(, "syntax": {"label": "#102030"}, "colors": {"graph_lane_hues": [0.0, 0.5, 1.25, -0.25]})")
        + "," + entry("d", R"(, "colors": {"graph_lane_palette": [{"hex": "#fff", "alpha": 1}, "#000"]})", "light")));
    ASSERT_TRUE(parsed.has_value()) << parsed.error().display_text();
    auto specs = collect_theme_specs(std::move(*parsed), UserBundle::Yes);
    ASSERT_TRUE(specs.has_value());
    auto const& a = (*specs)[0].theme;
    auto const& b = (*specs)[1].theme;
    auto const& c = (*specs)[2].theme;
    auto const& d = (*specs)[3].theme;

    EXPECT_EQ(a.syntax.keyword, tone(a.accent.foreground, a.foreground.primary, 0.42f));
    EXPECT_EQ(a.syntax.constructor, a.syntax.keyword);
    EXPECT_EQ(a.syntax.comment, a.foreground.secondary);
    EXPECT_FALSE(a.syntax.variable.has_value());
    EXPECT_FALSE(a.syntax.label.has_value());
    EXPECT_EQ(a.graph_lane_palette->count, 64);

    EXPECT_EQ(b.syntax.label, b.syntax.variable);
    EXPECT_EQ(b.syntax.string_regex, Rgba::hex(0x405060ff));
    EXPECT_EQ(c.syntax.label, Rgba::hex(0x102030ff));
    EXPECT_FALSE(c.syntax.variable.has_value());

    ASSERT_EQ(c.graph_lane_palette->count, 4);
    EXPECT_NEAR(c.graph_lane_palette->colors[0].r, 0.905, 1e-3);
    EXPECT_NEAR(c.graph_lane_palette->colors[1].g, 0.905, 1e-3);
    EXPECT_NEAR(c.graph_lane_palette->colors[1].r, 0.335, 1e-3);
    auto same = [](Rgba x, Rgba y) { return std::abs(x.r - y.r) < 1e-5 && std::abs(x.g - y.g) < 1e-5 && std::abs(x.b - y.b) < 1e-5; };
    auto hue = [](float h) { return Rgba::hsla(h * 360, 0.75f, 0.62f, 1); };
    EXPECT_TRUE(same(c.graph_lane_palette->colors[2], hue(0.25f)));
    EXPECT_TRUE(same(c.graph_lane_palette->colors[3], hue(0.75f)));

    ASSERT_EQ(d.graph_lane_palette->count, 2);
    EXPECT_EQ(d.graph_lane_palette->colors[1], Rgba::hex(0x000000ff));
    EXPECT_EQ(d.interaction.row_hover_background, d.interaction.hover_background);
}

TEST(ThemeCatalog, UserDirectoryLoadsAndReportsFiles)
{
    test_support::TempDir dir;
    write(dir / "b.json", bundle(entry("x", R"(, "colors": {"shadow": "#111111"})")));
    write(dir / "a.json", bundle(entry("x", R"(, "colors": {"shadow": "#222222"})")));
    write(dir / ".hidden.json", bundle(entry("hidden")));
    for (char const* skipped : { "theme.JSON", "notes.txt", ".json", "quillmere.json" })
        write(dir / skipped, bundle(entry(std::string("skipped-") + skipped)));
    write(dir / "broken.json", R"({"schema_version": 2, "name": "x", "themes": [)");
    write(dir / "empty.json", bundle(""));
    std::filesystem::create_directory(dir / "dir.json");

    auto [themes, issues] = load_runtime_themes_from_dir(dir.path());
    std::vector<std::string> keys;
    for (auto const& [key, spec] : themes)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "hidden", "x" }));
    EXPECT_EQ(themes.at("x").theme.shadow, Rgba::hex(0x111111ff)); // b.json is read last
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].path.filename(), "broken.json");
    EXPECT_NE(issues[0].message.find(" at line 1 column "), std::string::npos) << issues[0].message;
    EXPECT_EQ(issues[1].path.filename(), "dir.json");
    EXPECT_TRUE(issues[1].message.starts_with("failed to read file: ")) << issues[1].message;
    EXPECT_EQ(issues[2].message, "theme bundle must define at least one theme");
}

TEST(ThemeCatalog, TheUserTableIsRebuiltOnlyWhenTheDirectoryChanges)
{
    test_support::TempDir dir;
    EXPECT_EQ(runtime_themes_dir_signature(dir.path()), 0u);
    write(dir / "mine.json", bundle(entry("mine")));
    auto first = runtime_theme_cache_entry_for(dir.path());
    auto again = runtime_theme_cache_entry_for(dir.path());
    EXPECT_EQ(first.themes.get(), again.themes.get());

    write(dir / "readme.txt", "not a theme");
    EXPECT_EQ(runtime_theme_cache_entry_for(dir.path()).themes.get(), first.themes.get());

    write(dir / "mine.json", bundle(entry("mine") + "," + entry("more")));
    auto rebuilt = runtime_theme_cache_entry_for(dir.path());
    EXPECT_NE(rebuilt.signature, first.signature);
    EXPECT_EQ(rebuilt.themes->size(), 2u);
    EXPECT_EQ(first.themes->size(), 1u); // an older holder keeps its table
}

TEST(ThemeCatalog, AUserThemeNeverHidesABuiltInOneAndABrokenFileIsNeverTouched)
{
    test_support::TempDir dir;
    set_user_themes_dir(dir / "themes");
    ASSERT_EQ(resolved_runtime_themes_dir(), dir / "themes");
    std::string broken = R"({"schema_version": 2, "name": "x", "themes": [{"key": "amber")";
    write(dir / "themes" / "amber.json", broken);
    write(dir / "themes" / "slate.json", bundle(entry("slate") + "," + entry("quillmere_dark", R"(, "colors": {"shadow": "#123456"})")));

    EXPECT_EQ(AppTheme::from_key("quillmere_dark")->shadow, Rgba::hex(0x000000ff));
    EXPECT_TRUE(AppTheme::from_key("slate").has_value());
    EXPECT_FALSE(AppTheme::from_key("amber").has_value());
    auto fallback = AppTheme::from_key("amber").value_or(AppTheme::default_dark());
    EXPECT_TRUE(AppTheme::eq(fallback, AppTheme::default_dark()));
    EXPECT_EQ(runtime_theme_cache_entry()->issues->size(), 1u);
    EXPECT_EQ(foundation::file_io::read_whole_file(dir / "themes" / "amber.json").value(), broken);

    std::vector<std::string> keys;
    for (auto const& option : merged_theme_options())
        keys.push_back(option.key);
    EXPECT_EQ(keys, (std::vector<std::string> { "quillmere_dark", "quillmere_light", "slate" }));
}
