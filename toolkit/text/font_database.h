#pragma once

// Faces known to the text system and how fonts resolve to them. Faces are
// HarfBuzz faces over bytes that stay where they are (bundled data, or a
// mapped system file); FreeType faces for rasterising are made on demand.

#include "toolkit/text/font.h"

#include "foundation/error/error.h"

#include <hb.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace toolkit {

struct FontFace {
    std::string family;             // typographic family when the file has one
    std::vector<std::string> names; // every family name the file declares
    float weight = 400;
    FontStyle style = FontStyle::Normal;
    bool monospace = false;
    bool color = false;
    std::string path; // empty for fonts from memory
    unsigned index = 0;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr; // scaled to units per em
    FontMetrics metrics;

    ~FontFace();
    bool has_glyph(char32_t c) const;
};

/// A face with the features and fallbacks of the font that asked for it.
struct ResolvedFont {
    size_t face_ix;
    std::vector<hb_feature_t> features;
    std::vector<std::string> fallbacks;
    Font font;
};

class FontDatabase {
public:
    FontDatabase();
    ~FontDatabase();

    foundation::Result<void> add_memory_fonts(std::span<std::span<std::byte const> const> fonts);
    std::vector<std::string> all_font_names() const;
    std::string system_ui_family() const;

    FontId resolve(Font const& font);
    /// The face that draws `c` for a font; `emoji` prefers colour faces.
    FontId fallback_for(FontId id, char32_t c, bool emoji = false);

    /// Stable references: faces and resolved fonts are never removed.
    FontFace const& face(FontId id) const;
    ResolvedFont const& resolved(FontId id) const;
    size_t face_index(FontId id) const { return resolved(id).face_ix; }

private:
    std::optional<size_t> find_face(std::string const& family, FontWeight weight, FontStyle style);
    std::optional<size_t> system_face(std::string const& family, FontWeight weight, FontStyle style, bool exact_family);
    std::optional<size_t> load_face_file(std::string const& path, unsigned index);
    size_t add_face(std::unique_ptr<FontFace> face);
    FontId intern(size_t face_ix, Font const& font);

    mutable std::shared_mutex m_lock; // guards everything below
    std::vector<std::unique_ptr<FontFace>> m_faces;
    std::map<std::pair<std::string, unsigned>, size_t> m_faces_by_file;
    std::vector<std::unique_ptr<ResolvedFont>> m_resolved;
    std::unordered_map<Font, FontId, FontHash> m_font_ids;
    std::map<std::pair<size_t, std::string>, FontId> m_ids_by_face; // (face, features and fallbacks)
    std::unordered_map<uint64_t, std::optional<FontId>> m_fallbacks; // (font id, char)
    mutable std::optional<std::string> m_system_ui_family;
    mutable std::mutex m_fontconfig_lock; // fontconfig calls are serialised
};

}
