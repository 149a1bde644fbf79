#pragma once

// One line of a large text as a slice of a shared buffer: a diff of any size
// is one text allocation plus a small record per line, and copies of a diff or
// of a line share the buffer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// The text behind many lines.
struct SharedLineTextStorage {
    std::string text;
};

/// One line as a byte range of a shared storage.
struct SharedLineText {
    std::shared_ptr<SharedLineTextStorage const> storage;
    uint32_t start = 0;
    uint32_t len = 0;

    /// The line's bytes.
    std::string_view as_ref() const;

    /// The part from `start` to `end` (bytes, relative to this line) on the same
    /// storage; absent when end lies before start or beyond the line, or the
    /// result does not fit 32-bit offsets.
    std::optional<SharedLineText> slice(size_t start, size_t end) const;

    std::string debug_text() const;
    /// Equal when the texts are equal.
    friend bool operator==(SharedLineText const& a, SharedLineText const& b) { return a.as_ref() == b.as_ref(); }
};

}
