#pragma once

// `styled_text`: text in the inherited style with highlighted byte ranges
// (colour, weight, italic, background, underline, strikethrough), laid out
// and wrapped like `text`. Without the native text backend the highlights
// are dropped and the text is laid out plainly.

#include "toolkit/element/element.h"
#include "toolkit/element/text_backend.h"
#include "toolkit/text/text_run.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

/// How one byte range of a styled text differs from the base style.
struct TextHighlight {
    size_t start = 0;
    size_t end = 0;
    std::optional<Rgba> color;
    std::optional<uint16_t> font_weight;
    std::optional<FontStyle> font_style;
    std::optional<Rgba> background;
    std::optional<TextUnderlineStyle> underline;
    bool strikethrough = false;

    /// A highlight of [start, end) that changes nothing yet.
    static TextHighlight range(size_t start, size_t end)
    {
        TextHighlight h;
        h.start = start;
        h.end = end;
        return h;
    }
};

/// Runs covering `len` bytes: the base style, changed where highlights lie
/// (sorted, non-overlapping ranges; later overlapping ones are cut).
std::vector<TextRun> runs_for_highlights(TextStyle const& base, size_t len, std::vector<TextHighlight> const& highlights);

class StyledText final : public Element, private LayoutMeasure {
public:
    StyledText(std::string text, std::vector<TextHighlight> highlights)
        : m_text(std::move(text))
        , m_highlights(std::move(highlights))
    {
    }
    StyledText(StyledText&& o) noexcept
        : m_text(std::move(o.m_text))
        , m_highlights(std::move(o.m_highlights))
    {
    }

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    Size measure(std::optional<float> known_width, std::optional<float> known_height, AvailableSpace available_width,
        AvailableSpace available_height) override;
    void lay_out(std::optional<float> wrap);

    std::string m_text;
    std::vector<TextHighlight> m_highlights;
    TextStyle m_style;
    TextBackend* m_backend = nullptr;
    std::shared_ptr<TextLayout> m_layout;
    std::optional<float> m_layout_width;
};

inline StyledText styled_text(std::string text, std::vector<TextHighlight> highlights)
{
    return StyledText(std::move(text), std::move(highlights));
}

}
