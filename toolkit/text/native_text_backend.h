#pragma once

// The text backend windows use for real text: layouts from the text engine
// (HarfBuzz shaping, font fallback, wrapping, truncation) painted as glyph
// sprites from the glyph atlas, which is registered with each window's atlas
// registry on first use.

#include "toolkit/element/text_backend.h"
#include "toolkit/text/glyph_atlas.h"
#include "toolkit/text/text_engine.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace toolkit {

class AtlasRegistry;

/// The font of a resolved text style.
Font font_for_style(TextStyle const& style);
/// The single run of text in one style.
TextRun run_for_style(TextStyle const& style, size_t len);
TextColor text_color(Rgba color);
Rgba rgba(TextColor color);

class NativeTextBackend final : public TextBackend {
public:
    explicit NativeTextBackend(std::shared_ptr<TextEngine> engine);

    std::shared_ptr<TextLayout> layout_text(std::string_view text, TextStyle const& style, std::optional<float> wrap_width) override;
    /// Lays out styled runs over the text (highlighted code, mixed weights).
    std::shared_ptr<TextLayout> layout_runs(std::string_view text, std::vector<TextRun> runs, TextStyle const& style,
        std::optional<float> wrap_width);

    TextEngine& engine() { return *m_engine; }
    GlyphAtlas& glyph_atlas() { return m_atlas; }
    /// The registry indices of the (monochrome, polychrome) glyph atlases.
    std::pair<uint32_t, uint32_t> atlas_indices(AtlasRegistry& registry);

private:
    std::shared_ptr<TextEngine> m_engine;
    GlyphAtlas m_atlas;
    std::mutex m_lock; // guards m_registered
    std::unordered_map<AtlasRegistry const*, std::pair<uint32_t, uint32_t>> m_registered;
};

}
