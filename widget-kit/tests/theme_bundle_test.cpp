#include "widget-kit/theme/theme_bundle.h"

#include <gtest/gtest.h>

using namespace widget_kit;

namespace {

// A minimal dark entry: the fill pass supplies every colour.
std::string bundle_with(std::string const& entry_fields, std::string const& top = "")
{
    return R"({"schema_version": 2, "name": "Test", )" + top + R"("themes": [{"key": "k", "name": "K", )" + entry_fields + "}]}";
}

std::string error_of(std::string const& text)
{
    auto result = parse_theme_bundle(text);
    return result ? std::string("(parsed)") : result.error().display_text();
}

}

TEST(HexColor, AcceptsTheFourFormsAndRejectsTheRest)
{
    struct Case {
        char const* text;
        std::optional<Rgba> expected;
    } cases[] = {
        { "#FFF", Rgba { 1, 1, 1, 1 } },
        { "#fff", Rgba { 1, 1, 1, 1 } },
        { "  #ffffff\t", Rgba { 1, 1, 1, 1 } },
        { "#0000", Rgba { 0, 0, 0, 0 } },
        { "#ff000080", Rgba { 1, 0, 0, 128 / 255.0f } },
        { "#12345", std::nullopt },
        { "#1234567", std::nullopt },
        { "123456", std::nullopt },
        { "#12345g", std::nullopt },
        { "#ééé", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = HexColor::parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->rgba, *c.expected);
        }
    }
}

TEST(ThemeBundle, ReadsTheColourObjectFormWithItsOwnAlpha)
{
    auto bundle = parse_theme_bundle(bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3},
        "colors": {"shadow": {"hex": "#ffffff80", "alpha": 0.25, "note": "kept"},
                   "tooltip": {"background": {"hex": "#000000", "alpha": 1.5}, "foreground": {"hex": "#000", "alpha": 1}}})"));
    ASSERT_TRUE(bundle.has_value()) << bundle.error().display_text();
    auto const& colors = bundle->themes[0].colors;
    EXPECT_EQ(colors.shadow.rgba(), (Rgba { 1, 1, 1, 0.25f }));
    EXPECT_EQ(colors.tooltip[0]->rgba().a, 1.5f);
    EXPECT_EQ(colors.tooltip[1]->rgba().a, 1.0f);
    EXPECT_EQ(bundle->themes[0].radii, (Radii { 1, 2, 3, 8, 10, 12 }));
}

TEST(ThemeBundle, ReportsEachFaultWithItsMessage)
{
    struct Case {
        char const* name;
        std::string text;
        std::string message;
    } cases[] = {
        { "version 1", R"({"schema_version": 1, "name": "x", "themes": []})", "unsupported theme schema version 1; expected 2" },
        { "version as string", R"({"schema_version": "2", "name": "x", "themes": []})", "missing schema_version; expected 2" },
        { "version as decimal", R"({"schema_version": 2.0, "name": "x", "themes": []})", "missing schema_version; expected 2" },
        { "negative version", R"({"schema_version": -1})", "missing schema_version; expected 2" },
        { "array at the top", R"([1, 2])", "missing schema_version; expected 2" },
        { "huge version", R"({"schema_version": 18446744073709551615})", "unsupported theme schema version 18446744073709551615; expected 2" },
        { "unknown top-level key", R"({"schema_version": 2, "name": "x", "themes": [], "version": 1})",
            "unknown field `version`, expected one of `schema_version`, `name`, `author`, `themes`" },
        { "missing radii", bundle_with(R"("appearance": "dark")"), "missing field `radii`" },
        { "capitalised appearance", bundle_with(R"("appearance": "Light", "radii": {"panel": 1, "pill": 2, "row": 3})"),
            "unknown variant `Light`, expected `light` or `dark`" },
        { "extra surface key", bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3}, "colors": {"surface": {"sidebar": "#fff"}})"),
            "unknown field `sidebar`, expected one of `canvas`, `chrome`, `panel`, `raised`, `input`" },
        { "bad colour", bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3}, "colors": {"shadow": "#12345"})"),
            "data did not match any variant of untagged enum ThemeColor" },
        { "alpha only", bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3}, "colors": {"tooltip": {"background": {"alpha": 0.5}}})"),
            "data did not match any variant of untagged enum ThemeColor" },
        { "surface of the wrong type", bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3}, "colors": {"surface": 3})"),
            "invalid type: integer `3`, expected struct ThemeFileSurfaceColors" },
        { "hue not a number", bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3}, "colors": {"graph_lane_hues": ["a"]})"),
            "invalid type: string \"a\", expected f32" },
        { "radius not a number", bundle_with(R"("appearance": "dark", "radii": {"panel": "1", "pill": 2, "row": 3})"),
            "invalid type: string \"1\", expected f32" },
        { "themes not a list", R"({"schema_version": 2, "name": "x", "themes": {}})", "invalid type: map, expected a sequence" },
        { "entry not an object", R"({"schema_version": 2, "name": "x", "themes": [3]})", "invalid type: integer `3`, expected struct ThemeBundleEntry" },
        { "missing name", R"({"schema_version": 2, "themes": []})", "missing field `name`" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(c.text), c.message);
    }
}

TEST(ThemeBundle, SyntaxErrorsCarryTheirPlace)
{
    auto not_json = error_of("{\n  \"schema_version\": 2,\n  oops\n}");
    EXPECT_TRUE(not_json.ends_with(" at line 3 column 3")) << not_json;
    auto trailing = error_of(R"({"schema_version": 2, "name": "x", "themes": []} {})");
    EXPECT_NE(trailing.find(" at line 1 column "), std::string::npos) << trailing;
    auto deep = error_of(std::string(200, '[') + std::string(200, ']'));
    EXPECT_TRUE(deep.ends_with(" at line 1 column 128")) << deep;
    EXPECT_EQ(error_of(std::string(127, '[') + std::string(127, ']')), "missing schema_version; expected 2");
}

TEST(ThemeBundle, FillPassCompletesFromTheBuiltInThemeOfTheSameAppearance)
{
    auto dark = parse_theme_bundle(bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3})"));
    ASSERT_TRUE(dark.has_value()) << dark.error().display_text();
    EXPECT_EQ(dark->themes[0].colors.surface[0]->rgba(), Rgba::hex(0x0f1219ff));
    // The lane arrays are never copied into a user's colours.
    EXPECT_FALSE(dark->themes[0].colors.graph_lane_palette.has_value());
    EXPECT_FALSE(dark->themes[0].colors.graph_lane_hues.has_value());
    EXPECT_TRUE(dark->themes[0].colors.interaction[5].has_value());

    auto light = parse_theme_bundle(bundle_with(R"("appearance": "light", "radii": {"panel": 1, "pill": 2, "row": 3})"));
    ASSERT_TRUE(light.has_value());
    EXPECT_EQ(light->themes[0].colors.surface[0]->rgba(), Rgba::hex(0xffffffff));
    EXPECT_FALSE(light->themes[0].colors.interaction[5].has_value()); // row_hover_background

    // A colour given as null stays absent instead of receiving the built-in one.
    auto null_row = parse_theme_bundle(bundle_with(R"("appearance": "dark", "radii": {"panel": 1, "pill": 2, "row": 3},
        "colors": {"interaction": {"row_hover_background": null}})"));
    ASSERT_TRUE(null_row.has_value());
    EXPECT_FALSE(null_row->themes[0].colors.interaction[5].has_value());
    EXPECT_TRUE(null_row->themes[0].colors.interaction[6].has_value());
}

TEST(ThemeBundle, RepeatedKeysKeepTheLastAndEmptyThemesRead)
{
    auto bundle = parse_theme_bundle(R"({"schema_version": 2, "name": "a", "name": "b", "themes": []})");
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->name, "b");
    EXPECT_TRUE(bundle->themes.empty());
}
