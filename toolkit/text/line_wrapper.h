#pragma once

// Wrapping and truncation from character advances, without shaping: used for
// lines made of text fragments and fixed-width gaps (inline elements), and to
// cut a line to a width with a suffix such as "…".

#include "toolkit/forward.h"
#include "toolkit/text/font.h"
#include "toolkit/text/text_run.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace toolkit {

/// A piece of a line to wrap: text, or a gap of fixed width that stands for `len` bytes.
struct LineFragment {
    std::string_view text;
    float element_width = 0;
    size_t element_len = 0;
    bool is_element = false;

    static LineFragment of_text(std::string_view text) { return { text, 0, 0, false }; }
    static LineFragment element(float width, size_t len) { return { {}, width, len, true }; }
};

/// Where a wrapped row starts, as a byte offset into the fragments laid end to end.
struct LineBoundary {
    size_t ix = 0;
    bool operator==(LineBoundary const&) const = default;
};

/// Wraps and truncates lines of one font at one size.
class LineWrapper {
public:
    LineWrapper(TextEngine& text_engine, Font font, FontId font_id, float font_size);

    /// Row starts of the fragments at a wrap width (none when everything fits).
    std::vector<LineBoundary> wrap_line(std::span<LineFragment const> fragments, float wrap_width);
    /// The line cut so that it and the suffix fit the width (unchanged when it fits); runs are cut to match.
    std::string truncate_line(std::string_view line, float truncate_width, std::string_view suffix, std::vector<TextRun>* runs = nullptr);
    /// The advance of a character (tabs count four spaces).
    float width_for_char(char32_t c);
    float width_of(std::string_view text);

    Font const& font() const { return m_font; }
    float font_size() const { return m_font_size; }

private:
    float compute_width(char32_t c);

    TextEngine& m_text_engine;
    Font m_font;
    FontId m_font_id;
    float m_font_size;
    std::array<float, 128> m_ascii_widths;
    std::unordered_map<char32_t, float> m_other_widths;
};

/// A pooled wrapper; it goes back to the text system's pool when dropped.
class LineWrapperHandle {
public:
    LineWrapperHandle(TextEngine& text_engine, std::unique_ptr<LineWrapper> wrapper);
    ~LineWrapperHandle();
    LineWrapperHandle(LineWrapperHandle&&) noexcept = default;
    LineWrapperHandle& operator=(LineWrapperHandle&&) = delete;

    LineWrapper* operator->() { return m_wrapper.get(); }
    LineWrapper& operator*() { return *m_wrapper; }

private:
    TextEngine* m_text_engine;
    std::unique_ptr<LineWrapper> m_wrapper;
};

}
