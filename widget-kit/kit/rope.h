#pragma once

// The rope: UTF-8 text held as a balanced tree of small immutable chunks
// (at most 512 bytes, never splitting a character), every node carrying the
// combined `TextSummary` of what lies below it. Byte, row and UTF-16
// positions are found by descending with the summaries, so only the chunk
// at the target is scanned. Nodes are immutable and shared: copying a rope
// copies one pointer, and an edit rebuilds only the path to the chunks it
// touches (a persistent AVL tree joined and split by height).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace widget_kit {

/// Summary of a run of text: lengths, line breaks and its longest row.
struct TextSummary {
    size_t len = 0;
    size_t len_utf16 = 0;
    uint32_t lines = 0;
    uint32_t last_line_len = 0;
    uint32_t first_line_len = 0;
    uint32_t longest_row = 0;
    uint32_t longest_row_len = 0;

    static TextSummary of(std::string_view text);
    /// The summary of this run followed by `right`.
    TextSummary then(TextSummary const& right) const;
    friend bool operator==(TextSummary const&, TextSummary const&) = default;
};

struct TextPoint {
    uint32_t row = 0;
    /// Bytes from the start of the row.
    uint32_t column = 0;
    friend bool operator==(TextPoint const&, TextPoint const&) = default;
};

namespace rope {

inline constexpr size_t max_chunk_bytes = 512;

/// UTF-16 code units of UTF-8 text.
size_t utf16_len(std::string_view text);
/// Cuts text into pieces of about `target` bytes at character boundaries.
std::vector<std::string_view> split_into_chunks(std::string_view text, size_t target);

struct Node;
using NodePtr = std::shared_ptr<Node const>;

}

/// The text of a range as consecutive slices of chunks.
class Chunks {
public:
    /// The next non-empty slice, or an empty view at the end.
    std::string_view next();

private:
    friend class Rope;
    rope::NodePtr m_root; // keeps the slices alive
    std::vector<std::string_view> m_slices;
    size_t m_index = 0;
};

class Rope {
public:
    Rope() = default;
    static Rope from_text(std::string_view text);

    TextSummary summary() const;
    size_t len() const { return summary().len; }
    size_t len_utf16() const { return summary().len_utf16; }
    uint32_t lines() const { return summary().lines; }
    uint32_t last_line_len() const { return summary().last_line_len; }
    size_t chunk_count() const;

    bool is_char_boundary(size_t offset) const;
    /// Moves `offset` (clamped to the length) back to a character boundary.
    size_t floor_char_boundary(size_t offset) const;
    /// Moves `offset` (clamped to the length) forward to a character boundary.
    size_t ceil_char_boundary(size_t offset) const;

    /// Slices of start..end; start moves back and end forward to boundaries.
    Chunks chunks_in_range(size_t start, size_t end) const;
    std::string text_for_range(size_t start, size_t end) const;
    /// The slice of one chunk holding start..end, when one chunk holds it.
    std::optional<std::string_view> slice_within_chunk(size_t start, size_t end) const;

    TextPoint offset_to_point(size_t offset) const;
    /// The offset of the start of `point.row` (the length past the last row).
    size_t point_to_offset(TextPoint point) const;
    size_t offset_to_utf16(size_t offset) const;
    size_t offset_from_utf16(size_t units) const;

    /// Replaces lo..hi (character boundaries, lo <= hi) by `text`; only the
    /// chunks at the two ends are cut again, the rest of the tree is shared.
    void replace(size_t lo, size_t hi, std::string_view text);

    /// Calls `fn(slice)` for every chunk in order.
    template<typename F>
    void for_each_chunk(F&& fn) const
    {
        auto chunks = chunks_in_range(0, len());
        for (auto slice = chunks.next(); !slice.empty(); slice = chunks.next())
            fn(slice);
    }

private:
    explicit Rope(rope::NodePtr root)
        : m_root(std::move(root))
    {
    }
    /// The chunk holding `offset` (< length) and the offset where it starts.
    std::pair<std::string_view, size_t> chunk_at(size_t offset) const;

    rope::NodePtr m_root;
};

}
