#include "toolkit/text/font_database.h"

#include "foundation/util/text_utils.h"

#include <fontconfig/fontconfig.h>
#include <fmt/format.h>
#include <hb-ot.h>

#include <algorithm>
#include <cassert>
#include <set>

namespace toolkit {

namespace {

bool same_family(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && foundation::text_utils::ascii_lowercase(a) == foundation::text_utils::ascii_lowercase(b);
}

std::string name_entry(hb_face_t* face, hb_ot_name_id_t id, hb_language_t language)
{
    unsigned length = hb_ot_name_get_utf8(face, id, language, nullptr, nullptr);
    if (length == 0)
        return {};
    std::string out(length + 1, '\0');
    unsigned size = length + 1;
    hb_ot_name_get_utf8(face, id, language, &size, out.data());
    out.resize(size);
    return out;
}

bool is_fixed_pitch(hb_face_t* face)
{
    hb_blob_t* post = hb_face_reference_table(face, HB_TAG('p', 'o', 's', 't'));
    unsigned length = 0;
    auto const* data = reinterpret_cast<unsigned char const*>(hb_blob_get_data(post, &length));
    bool const fixed = length >= 16 && (data[12] | data[13] | data[14] | data[15]) != 0;
    hb_blob_destroy(post);
    return fixed;
}

float metric(hb_font_t* font, hb_ot_metrics_tag_t tag)
{
    hb_position_t value = 0;
    hb_ot_metrics_get_position_with_fallback(font, tag, &value);
    return float(value);
}

std::unique_ptr<FontFace> make_face(hb_blob_t* blob, unsigned index)
{
    hb_face_t* face = hb_face_create(blob, index);
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        return nullptr;
    }
    auto out = std::make_unique<FontFace>();
    out->blob = blob;
    out->index = index;
    out->face = face;
    out->font = hb_font_create(face);
    unsigned const upem = hb_face_get_upem(face);
    hb_font_set_scale(out->font, int(upem), int(upem));
    hb_font_make_immutable(out->font);

    std::string const typographic = name_entry(face, HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, HB_LANGUAGE_INVALID);
    std::string const legacy = name_entry(face, HB_OT_NAME_ID_FONT_FAMILY, HB_LANGUAGE_INVALID);
    out->family = !typographic.empty() ? typographic : legacy;
    unsigned count = 0;
    hb_ot_name_entry_t const* entries = hb_ot_name_list_names(face, &count);
    std::set<std::string> seen;
    for (unsigned i = 0; i < count; ++i) {
        if (entries[i].name_id != HB_OT_NAME_ID_FONT_FAMILY && entries[i].name_id != HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY)
            continue;
        std::string name = name_entry(face, entries[i].name_id, entries[i].language);
        if (!name.empty() && seen.insert(name).second)
            out->names.push_back(std::move(name));
    }
    if (out->names.empty() && !out->family.empty())
        out->names.push_back(out->family);

    out->weight = hb_style_get_value(out->font, HB_STYLE_TAG_WEIGHT);
    float const italic = hb_style_get_value(out->font, HB_STYLE_TAG_ITALIC);
    float const slant = hb_style_get_value(out->font, HB_STYLE_TAG_SLANT_ANGLE);
    // Oblique faces stand in for italic ones.
    out->style = italic > 0.5f || slant != 0 ? FontStyle::Italic : FontStyle::Normal;
    out->monospace = is_fixed_pitch(face);
    out->color = hb_ot_color_has_png(face) || hb_ot_color_has_layers(face);

    FontMetrics& m = out->metrics;
    m.units_per_em = upem;
    m.ascent = metric(out->font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
    m.descent = metric(out->font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
    m.line_gap = metric(out->font, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP);
    m.cap_height = metric(out->font, HB_OT_METRICS_TAG_CAP_HEIGHT);
    m.x_height = metric(out->font, HB_OT_METRICS_TAG_X_HEIGHT);
    m.underline_position = metric(out->font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET);
    m.underline_thickness = metric(out->font, HB_OT_METRICS_TAG_UNDERLINE_SIZE);
    if (m.underline_thickness <= 0)
        m.underline_thickness = float(upem) / 20.0f;
    return out;
}

int fc_slant(FontStyle style)
{
    switch (style) {
    case FontStyle::Normal:
        return FC_SLANT_ROMAN;
    case FontStyle::Italic:
        return FC_SLANT_ITALIC;
    }
    return FC_SLANT_ROMAN;
}

std::string feature_key(Font const& font)
{
    std::string key;
    for (auto const& [tag, value] : font.features.settings)
        key += fmt::format("{}={};", tag, value);
    key += '|';
    for (auto const& fallback : font.fallbacks)
        key += fallback + ';';
    return key;
}

bool is_generic_family(std::string_view family)
{
    return family == "sans-serif" || family == "serif" || family == "monospace" || family == "system-ui" || family == "emoji";
}

}

FontFace::~FontFace()
{
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

bool FontFace::has_glyph(char32_t c) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font, c, &glyph) && glyph != 0;
}

FontDatabase::FontDatabase()
{
    FcInit();
}

FontDatabase::~FontDatabase() = default;

size_t FontDatabase::add_face(std::unique_ptr<FontFace> face)
{
    m_faces.push_back(std::move(face));
    return m_faces.size() - 1;
}

foundation::Result<void> FontDatabase::add_memory_fonts(std::span<std::span<std::byte const> const> fonts)
{
    std::unique_lock lock(m_lock);
    for (size_t i = 0; i < fonts.size(); ++i) {
        auto const bytes = fonts[i];
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<char const*>(bytes.data()), unsigned(bytes.size()),
            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        unsigned const count = std::max(1u, hb_face_count(blob));
        bool added = false;
        for (unsigned index = 0; index < count; ++index) {
            if (auto face = make_face(hb_blob_reference(blob), index)) {
                add_face(std::move(face));
                added = true;
            }
        }
        hb_blob_destroy(blob);
        if (!added)
            return std::unexpected(foundation::Error::backend(fmt::format("font {} of {} is not a font file", i + 1, fonts.size())));
    }
    // Fonts that resolved to another face may now have a better one.
    m_font_ids.clear();
    m_fallbacks.clear();
    return {};
}

std::string FontDatabase::system_ui_family() const
{
    std::string family;
    {
        std::lock_guard fc(m_fontconfig_lock);
        if (m_system_ui_family)
            return *m_system_ui_family;
        FcPattern* pattern = FcNameParse(reinterpret_cast<FcChar8 const*>("sans-serif"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                family = reinterpret_cast<char const*>(name);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // The face list is read outside the fontconfig lock: resolving takes the
    // two locks the other way round.
    if (family.empty()) {
        std::shared_lock lock(m_lock);
        family = m_faces.empty() ? std::string("IBM Plex Sans") : m_faces.front()->family;
    }
    std::lock_guard fc(m_fontconfig_lock);
    if (!m_system_ui_family)
        m_system_ui_family = family;
    return *m_system_ui_family;
}

std::vector<std::string> FontDatabase::all_font_names() const
{
    std::set<std::string> names { system_ui_font_family };
    {
        std::shared_lock lock(m_lock);
        for (auto const& face : m_faces)
            if (face->path.empty())
                names.insert(face->names.begin(), face->names.end());
    }
    std::lock_guard fc(m_fontconfig_lock);
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* name = nullptr;
            for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
                names.insert(reinterpret_cast<char const*>(name));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return { names.begin(), names.end() };
}

std::optional<size_t> FontDatabase::find_face(std::string const& family, FontWeight weight, FontStyle style)
{
    std::optional<size_t> best;
    float best_score = 0;
    for (size_t i = 0; i < m_faces.size(); ++i) {
        auto const& face = *m_faces[i];
        if (!face.path.empty())
            continue; // system faces come through fontconfig's own matching
        if (!std::ranges::any_of(face.names, [&](auto const& name) { return same_family(name, family); }))
            continue;
        // Style first, then the nearest weight (heavier wins a tie from 400 up).
        float score = face.style == style ? 0.0f : 2000.0f;
        float const distance = face.weight - weight.value;
        score += std::abs(distance) + ((weight.value >= 400) == (distance < 0) ? 0.5f : 0.0f);
        if (!best || score < best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

std::optional<size_t> FontDatabase::load_face_file(std::string const& path, unsigned index)
{
    if (auto it = m_faces_by_file.find({ path, index }); it != m_faces_by_file.end())
        return it->second;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob)
        return std::nullopt;
    auto face = make_face(blob, index);
    if (!face)
        return std::nullopt;
    face->path = path;
    size_t const ix = add_face(std::move(face));
    m_faces_by_file[{ path, index }] = ix;
    return ix;
}

std::optional<size_t> FontDatabase::system_face(std::string const& family, FontWeight weight, FontStyle style, bool exact_family)
{
    std::string path;
    unsigned index = 0;
    {
        std::lock_guard fc(m_fontconfig_lock);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(int(weight.value)));
        FcPatternAddInteger(pattern, FC_SLANT, fc_slant(style));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match)
            return std::nullopt;
        bool family_ok = !exact_family || is_generic_family(family);
        FcChar8* name = nullptr;
        for (int n = 0; !family_ok && FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n)
            family_ok = same_family(reinterpret_cast<char const*>(name), family);
        FcChar8* file = nullptr;
        int face_index = 0;
        if (family_ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            path = reinterpret_cast<char const*>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &face_index);
            index = unsigned(face_index) & 0xffff;
        }
        FcPatternDestroy(match);
    }
    if (path.empty())
        return std::nullopt;
    return load_face_file(path, index);
}

FontId FontDatabase::intern(size_t face_ix, Font const& font)
{
    std::string const key = feature_key(font);
    auto const map_key = std::pair { face_ix, key };
    if (auto it = m_ids_by_face.find(map_key); it != m_ids_by_face.end())
        return it->second;
    auto resolved = std::make_unique<ResolvedFont>();
    resolved->face_ix = face_ix;
    resolved->font = font;
    resolved->fallbacks = font.fallbacks;
    for (auto const& [tag, value] : font.features.settings) {
        if (tag.size() != 4)
            continue;
        hb_feature_t feature;
        feature.tag = HB_TAG(tag[0], tag[1], tag[2], tag[3]);
        feature.value = value;
        feature.start = HB_FEATURE_GLOBAL_START;
        feature.end = HB_FEATURE_GLOBAL_END;
        resolved->features.push_back(feature);
    }
    m_resolved.push_back(std::move(resolved));
    FontId const id { uint32_t(m_resolved.size() - 1) };
    m_ids_by_face.emplace(map_key, id);
    return id;
}

FontId FontDatabase::resolve(Font const& font)
{
    {
        std::shared_lock lock(m_lock);
        if (auto it = m_font_ids.find(font); it != m_font_ids.end())
            return it->second;
    }
    std::string const family = font.family == system_ui_font_family ? system_ui_family() : font.family;
    std::unique_lock lock(m_lock);
    if (auto it = m_font_ids.find(font); it != m_font_ids.end())
        return it->second;
    std::optional<size_t> face = find_face(family, font.weight, font.style);
    if (!face)
        face = system_face(family, font.weight, font.style, true);
    for (size_t i = 0; !face && i < font.fallbacks.size(); ++i) {
        face = find_face(font.fallbacks[i], font.weight, font.style);
        if (!face)
            face = system_face(font.fallbacks[i], font.weight, font.style, true);
    }
    if (!face)
        face = system_face("sans-serif", font.weight, font.style, false);
    if (!face && !m_faces.empty())
        face = 0;
    if (!face) {
        // Nothing at all to draw with: an empty face keeps shaping total.
        auto empty = std::make_unique<FontFace>();
        empty->blob = hb_blob_get_empty();
        empty->face = hb_face_get_empty();
        empty->font = hb_font_get_empty();
        empty->family = font.family;
        face = add_face(std::move(empty));
    }
    FontId const id = intern(*face, font);
    m_font_ids.emplace(font, id);
    return id;
}

FontId FontDatabase::fallback_for(FontId id, char32_t c, bool emoji)
{
    uint64_t const key = (uint64_t(id.value) << 32) | uint64_t(c) | (emoji ? 1ull << 31 : 0);
    {
        std::shared_lock lock(m_lock);
        if (auto it = m_fallbacks.find(key); it != m_fallbacks.end())
            return it->second.value_or(id);
        FontFace const& primary = *m_faces[m_resolved[id.value]->face_ix];
        if (primary.has_glyph(c) && (!emoji || primary.color))
            return id;
    }
    std::unique_lock lock(m_lock);
    ResolvedFont const resolved = *m_resolved[id.value];
    std::optional<FontId> found;
    auto const try_face = [&](std::optional<size_t> face) {
        if (face && m_faces[*face]->has_glyph(c))
            found = intern(*face, resolved.font);
        return found.has_value();
    };
    for (auto const& family : resolved.fallbacks) {
        if (emoji)
            break; // the font's own fallbacks are for text; colour comes from the system
        if (try_face(find_face(family, resolved.font.weight, resolved.font.style))
            || try_face(system_face(family, resolved.font.weight, resolved.font.style, true)))
            break;
    }
    if (!found) {
        // Ask fontconfig for the best face that has the character.
        std::vector<std::pair<std::string, unsigned>> files;
        {
            std::lock_guard fc(m_fontconfig_lock);
            FcPattern* pattern = FcPatternCreate();
            FcCharSet* charset = FcCharSetCreate();
            FcCharSetAddChar(charset, c);
            FcPatternAddCharSet(pattern, FC_CHARSET, charset);
            if (emoji)
                FcPatternAddBool(pattern, FC_COLOR, FcTrue);
            FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(int(resolved.font.weight.value)));
            FcPatternAddInteger(pattern, FC_SLANT, fc_slant(resolved.font.style));
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            if (FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
                for (int i = 0; i < set->nfont && files.size() < 4; ++i) {
                    FcCharSet* has = nullptr;
                    FcChar8* file = nullptr;
                    int index = 0;
                    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, c))
                        continue;
                    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                        continue;
                    FcBool color = FcFalse;
                    if (emoji && (FcPatternGetBool(set->fonts[i], FC_COLOR, 0, &color) != FcResultMatch || !color))
                        continue;
                    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                    files.emplace_back(reinterpret_cast<char const*>(file), unsigned(index) & 0xffff);
                }
                FcFontSetDestroy(set);
            }
            FcCharSetDestroy(charset);
            FcPatternDestroy(pattern);
        }
        for (auto const& [path, index] : files)
            if (try_face(load_face_file(path, index)))
                break;
    }
    if (emoji && (!found || !m_faces[m_resolved[found->value]->face_ix]->color)) {
        // No colour face has it: draw it as text, with the font's own glyph if it has one.
        lock.unlock();
        FontId const text_face = fallback_for(id, c, false);
        lock.lock();
        found = text_face;
    }
    m_fallbacks[key] = found;
    return found.value_or(id);
}

FontFace const& FontDatabase::face(FontId id) const
{
    std::shared_lock lock(m_lock);
    return *m_faces[m_resolved[id.value]->face_ix];
}

ResolvedFont const& FontDatabase::resolved(FontId id) const
{
    std::shared_lock lock(m_lock);
    assert(id.value < m_resolved.size() && "font id out of range");
    return *m_resolved[id.value];
}

}
