#include "widget-kit/fonts/bundled_fonts.h"
#include "widget-kit/fonts/font_preferences.h"

#include <gtest/gtest.h>

using namespace widget_kit;
using namespace widget_kit::font_preferences;

TEST(FontPreferences, NormalisesNames)
{
    auto names = normalize_font_names({ "  Zed ", "alpha", "Alpha", "   ", "Lilex Italic", "IBM Plex Sans SmBld", "beta", "Fira Code" });
    EXPECT_EQ(names, (std::vector<std::string> { "alpha", "beta", "Fira Code", "Zed" }));
    EXPECT_TRUE(bundled_fonts::should_skip_font_option_alias("IBM Plex Sans SemiBold"));
    EXPECT_FALSE(bundled_fonts::should_skip_font_option_alias("Lilex"));
}

TEST(FontPreferences, ResolutionFallbacks)
{
    std::vector<std::string> ui { ".SystemUIFont", "IBM Plex Sans", "Noto Sans" };
    std::vector<std::string> editor { "Lilex", ".SystemUIFont", "Fira Code", "Noto Sans" };
    EXPECT_EQ(normalize_ui_font_family("Not Installed", ui), "IBM Plex Sans");
    EXPECT_EQ(normalize_ui_font_family(".SystemUIFont", ui), ".SystemUIFont");
    EXPECT_EQ(normalize_ui_font_family(std::nullopt, {}), ".SystemUIFont");
    EXPECT_EQ(normalize_editor_font_family_with_monospace_options("lilex", editor, {}), "Lilex");
    EXPECT_EQ(normalize_editor_font_family_with_monospace_options("monospace", editor, {}), "Lilex");
    EXPECT_EQ(normalize_editor_font_family_with_monospace_options("Fira Code", editor, {}), "Fira Code");
    EXPECT_EQ(normalize_editor_font_family_with_monospace_options(std::nullopt, {}, { ".SystemUIFont", "Mono X" }), "Mono X");
    EXPECT_EQ(normalize_editor_font_family_with_monospace_options(std::nullopt, {}, {}), "Lilex");
    EXPECT_EQ(resolved_system_ui_font_family({ "Lilex", "Arial", "Noto Sans" }), "Noto Sans");
    EXPECT_EQ(resolved_system_ui_font_family({ "Lilex", "IBM Plex Sans", "Zeta" }), "Zeta");
    EXPECT_EQ(resolved_system_ui_font_family({}), "IBM Plex Sans");
    EXPECT_EQ(resolve_applied_font_family(".SystemUIFont", "Noto Sans"), "Noto Sans");
    EXPECT_EQ(resolve_applied_font_family("Lilex", "Noto Sans"), "Lilex");
    EXPECT_EQ(display_label(".SystemUIFont"), "System Default");
    EXPECT_EQ(display_label("Lilex"), "Lilex");
}

TEST(FontPreferences, CatalogueHoldsTheCompiledInFamiliesOnce)
{
    warm_font_catalog();
    auto const& catalog = font_option_catalog();
    auto const& ui = *catalog.ui_options;
    auto const& editor = *catalog.editor_options;
    ASSERT_GE(ui.size(), 2u);
    EXPECT_EQ(ui[0], ".SystemUIFont");
    EXPECT_EQ(ui[1], "IBM Plex Sans");
    EXPECT_EQ(editor[0], "Lilex");
    EXPECT_EQ(std::count(ui.begin(), ui.end(), "IBM Plex Sans"), 1);
    EXPECT_EQ(std::count(editor.begin(), editor.end(), "Lilex"), 1);
    EXPECT_EQ(std::count(ui.begin(), ui.end(), "Fira Code"), 1);
    EXPECT_EQ(std::count(ui.begin(), ui.end(), "Lilex Italic"), 0);
    auto const& mono = *collect_font_database_system_font_catalog().monospace_families;
    EXPECT_NE(std::find(mono.begin(), mono.end(), "Lilex"), mono.end());
    EXPECT_EQ(std::find(mono.begin(), mono.end(), "IBM Plex Sans"), mono.end());

    auto prefs = resolve_for_window("Not Installed", "Not Installed Either", true);
    EXPECT_EQ(prefs.ui_font_family, "IBM Plex Sans");
    EXPECT_EQ(prefs.editor_font_family, "Lilex");
    EXPECT_TRUE(prefs.use_font_ligatures);
    EXPECT_TRUE(prefs.initialized);
}
