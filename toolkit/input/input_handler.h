#pragma once

// Text input through input methods. The focused editable element registers
// an input handler each frame; committed text, compositions (marked text)
// and the candidate window's position all go through it in UTF-16 code unit
// ranges, the units input methods count in.

#include "toolkit/forward.h"
#include "toolkit/geometry/geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

/// Half-open range of UTF-16 code units.
struct Utf16Range {
    size_t start = 0;
    size_t end = 0;
    friend bool operator==(Utf16Range, Utf16Range) = default;
};

struct Utf16Selection {
    Utf16Range range;
    /// True when the caret is at the start (selected backwards).
    bool reversed = false;
};

class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual std::optional<Utf16Selection> selected_text_range(Window& window, App& app) = 0;
    virtual std::optional<Utf16Range> marked_text_range(Window& window, App& app) = 0;
    /// The text of `range` (clamped to the text), as UTF-8.
    virtual std::optional<std::string> text_for_range(Utf16Range range, Window& window, App& app) = 0;
    /// Replaces `range` (or the marked text, else the selection) and unmarks.
    virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window& window, App& app) = 0;
    /// As replace, then marks the new text; `selected` is relative to it.
    virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
        std::optional<Utf16Range> selected, Window& window, App& app) = 0;
    virtual void unmark_text(Window& window, App& app) = 0;
    /// Window bounds of `range` (the candidate window goes below it).
    virtual std::optional<Bounds> bounds_for_range(Utf16Range range, Window& window, App& app) = 0;
    virtual std::optional<size_t> character_index_for_point(Point point, Window& window, App& app) = 0;
};

/// UTF-16 length of UTF-8 text (invalid bytes count one unit each).
size_t utf16_length(std::string_view utf8);
/// The byte offset of UTF-16 offset `units` in UTF-8 text, clamped to the end.
size_t utf8_offset_of_utf16(std::string_view utf8, size_t units);

/// A single-line text buffer that is its own input handler: enough for a
/// text field. Bounds come from a fixed advance per UTF-16 unit unless a
/// caller sets `bounds_fn`.
class TextInputBuffer final : public InputHandler {
public:
    std::string const& text() const { return m_text; }
    void set_text(std::string text);
    Utf16Selection selection() const { return m_selection; }
    std::optional<Utf16Range> marked() const { return m_marked; }
    /// Where the text is drawn and how wide one unit is (for bounds).
    void set_layout(Bounds bounds, float advance) { m_bounds = bounds; m_advance = advance; }
    /// Removes the character before the caret (or the selection).
    void backspace();

    std::optional<Utf16Selection> selected_text_range(Window&, App&) override { return m_selection; }
    std::optional<Utf16Range> marked_text_range(Window&, App&) override { return m_marked; }
    std::optional<std::string> text_for_range(Utf16Range range, Window&, App&) override;
    void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window&, App&) override;
    void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
        std::optional<Utf16Range> selected, Window&, App&) override;
    void unmark_text(Window&, App&) override { m_marked.reset(); }
    std::optional<Bounds> bounds_for_range(Utf16Range range, Window&, App&) override;
    std::optional<size_t> character_index_for_point(Point point, Window&, App&) override;

private:
    Utf16Range clamp(Utf16Range r) const;
    void replace(Utf16Range range, std::string_view text);

    std::string m_text;
    Utf16Selection m_selection;
    std::optional<Utf16Range> m_marked;
    Bounds m_bounds;
    float m_advance = 8;
};

}
