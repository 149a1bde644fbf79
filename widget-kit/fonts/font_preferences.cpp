#include "widget-kit/fonts/font_preferences.h"

#include "widget-kit/fonts/bundled_fonts.h"
#include "widget-kit/kit/char_class.h"

#include "toolkit/app/app.h"
#include "toolkit/text/bundled_fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace widget_kit::font_preferences {

namespace {

using FamilyPair = std::pair<std::vector<std::string>, std::vector<std::string>>;

std::string ascii_lower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return out;
}

bool contains(std::vector<std::string> const& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

/// Every family name a compiled-in font declares (name ids 1 and 16, all
/// languages) and whether its `post` table marks it fixed-pitch.
void add_bundled_names(std::vector<std::string>& all, std::vector<std::string>& mono)
{
    for (auto const& file : toolkit::bundled_font_files()) {
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<char const*>(file.bytes.data()), unsigned(file.bytes.size()),
            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, 0);
        bool fixed = false;
        hb_blob_t* post = hb_face_reference_table(face, HB_TAG('p', 'o', 's', 't'));
        unsigned length = 0;
        auto const* data = reinterpret_cast<uint8_t const*>(hb_blob_get_data(post, &length));
        if (length >= 16)
            fixed = (data[12] | data[13] | data[14] | data[15]) != 0;
        hb_blob_destroy(post);
        unsigned count = 0;
        auto const* entries = hb_ot_name_list_names(face, &count);
        for (unsigned i = 0; i < count; ++i) {
            if (entries[i].name_id != HB_OT_NAME_ID_FONT_FAMILY && entries[i].name_id != HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY)
                continue;
            char buffer[256];
            unsigned size = sizeof buffer;
            hb_ot_name_get_utf8(face, entries[i].name_id, entries[i].language, &size, buffer);
            all.emplace_back(buffer);
            if (fixed)
                mono.emplace_back(buffer);
        }
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
}

void add_system_names(std::vector<std::string>& all, std::vector<std::string>& mono)
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            all.emplace_back(reinterpret_cast<char const*>(family));
            if (spacing == FC_MONO)
                mono.emplace_back(reinterpret_cast<char const*>(family));
        }
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}

/// The scan behind the catalogues; the first caller runs it, others wait.
FamilyPair const& font_database_families()
{
    static FamilyPair const families = collect_font_database_families();
    return families;
}

FamilyList share(std::vector<std::string> list) { return std::make_shared<std::vector<std::string> const>(std::move(list)); }

}

void warm_font_catalog()
{
    static std::once_flag started;
    std::call_once(started, [] {
        try {
            std::thread([] {
                pthread_setname_np(pthread_self(), "font-catalog");
                font_database_families();
            }).detach();
        } catch (std::system_error const&) {
            // Without the thread the scan runs on first use instead.
        }
    });
}

FamilyPair collect_font_database_families()
{
    std::vector<std::string> all, mono;
    add_bundled_names(all, mono);
    add_system_names(all, mono);
    return { normalize_font_names(all), normalize_font_names(mono) };
}

std::vector<std::string> normalize_font_names(std::vector<std::string> const& names)
{
    std::map<std::string, std::string> by_key;
    for (auto const& raw : names) {
        auto name = char_class::trim_white_space(raw);
        if (name.empty() || bundled_fonts::should_skip_font_option_alias(name))
            continue;
        by_key.try_emplace(ascii_lower(name), std::string(name));
    }
    std::vector<std::string> out;
    out.reserve(by_key.size());
    for (auto& [key, name] : by_key)
        out.push_back(std::move(name));
    return out;
}

SystemFontCatalog const& collect_font_database_system_font_catalog()
{
    static SystemFontCatalog const catalog = [] {
        auto const& [all, mono] = font_database_families();
        return SystemFontCatalog { resolved_system_ui_font_family(all), share(all), share(mono) };
    }();
    return catalog;
}

std::string resolved_system_ui_font_family(std::vector<std::string> const& families)
{
    for (std::string_view preferred : { "Noto Sans", "Cantarell", "Ubuntu", "Droid Sans", "Liberation Sans", "DejaVu Sans",
             "Arial", "Helvetica", "Source Han Sans SC", "Source Han Sans CN", "Source Han Sans", "Source Han Sans TC",
             "Source Han Sans TW", "Source Han Sans J", "Source Han Sans JP", "Source Han Sans K", "Source Han Sans KR",
             "UnDotum", "FBaekmuk Gulim" })
        if (contains(families, preferred))
            return std::string(preferred);
    for (auto const& family : families)
        if (family != "Lilex" && family != system_ui_alias && family != "Fira Code" && family != "IBM Plex Sans")
            return family;
    return "IBM Plex Sans";
}

FontOptionCatalog const& font_option_catalog()
{
    static FontOptionCatalog const catalog = [] {
        auto const& families = *collect_font_database_system_font_catalog().families;
        auto options = [&](std::string_view first, std::string_view second) {
            std::vector<std::string> list { std::string(first), std::string(second) };
            for (auto const& family : families)
                if (family != first && family != second)
                    list.push_back(family);
            return share(std::move(list));
        };
        return FontOptionCatalog { options(system_ui_alias, "IBM Plex Sans"), options("Lilex", system_ui_alias) };
    }();
    return catalog;
}

std::string display_label(std::string_view name) { return name == system_ui_alias ? "System Default" : std::string(name); }

std::string normalize_ui_font_family(std::optional<std::string_view> configured, std::vector<std::string> const& ui_options)
{
    if (configured && contains(ui_options, *configured))
        return std::string(*configured);
    for (std::string_view fallback : { "IBM Plex Sans", "Ubuntu", "Droid Sans", "Source Han Sans SC", "Source Han Sans CN",
             "Source Han Sans", "Source Han Sans TC", "Source Han Sans TW", "Source Han Sans J", "Source Han Sans JP",
             "Source Han Sans K", "Source Han Sans KR", "UnDotum", "FBaekmuk Gulim" })
        if (contains(ui_options, fallback))
            return std::string(fallback);
    return std::string(system_ui_alias);
}

std::string normalize_editor_font_family_with_monospace_options(std::optional<std::string_view> configured,
    std::vector<std::string> const& editor_options, std::vector<std::string> const& monospace_families)
{
    if (configured && *configured != "monospace" && contains(editor_options, *configured))
        return std::string(*configured);
    if (!editor_options.empty())
        for (std::string_view fallback : { "Lilex", "Fira Code", "Ubuntu Mono", "Liberation Mono", "DejaVu Sans Mono", "Courier New" })
            if (contains(editor_options, fallback))
                return std::string(fallback);
    for (auto const& family : monospace_families)
        if (family != system_ui_alias)
            return family;
    for (auto const& family : editor_options)
        if (family != system_ui_alias)
            return family;
    return "Lilex";
}

AppFontPreferences resolve_for_window(std::optional<std::string_view> ui_family, std::optional<std::string_view> editor_family,
    bool use_font_ligatures)
{
    auto const& options = font_option_catalog();
    auto const& system = collect_font_database_system_font_catalog();
    return AppFontPreferences {
        normalize_ui_font_family(ui_family, *options.ui_options),
        normalize_editor_font_family_with_monospace_options(editor_family, *options.editor_options, *system.monospace_families),
        use_font_ligatures,
        true,
    };
}

std::string resolve_applied_font_family(std::string_view name, std::string_view system_ui_font_family)
{
    return std::string(name == system_ui_alias ? system_ui_font_family : name);
}

std::string applied_editor_font_family(std::string_view name)
{
    return resolve_applied_font_family(name, collect_font_database_system_font_catalog().system_ui_font_family);
}

std::string current_editor_font_family(toolkit::App& app)
{
    std::string family = app.global<AppFontPreferences>().editor_font_family;
    return applied_editor_font_family(family);
}

}
