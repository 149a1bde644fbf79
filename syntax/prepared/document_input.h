#pragma once

// A text to parse with its line starts, and the byte/line/point arithmetic
// every highlighting step shares.

#include "syntax/language/diff_syntax_language.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
typedef struct TSTree TSTree;
typedef struct TSLanguage TSLanguage;
typedef struct TSQueryCursor TSQueryCursor;
typedef struct TSNode TSNode;
}

namespace syntax {

using SharedText = std::shared_ptr<std::string const>;
using SharedLineStarts = std::shared_ptr<std::vector<uint64_t> const>;

/// A tree-sitter tree owned by one holder; copies are tree-sitter copies.
class SyntaxTree {
public:
    SyntaxTree() = default;
    explicit SyntaxTree(TSTree* tree) : m_tree(tree) { }
    SyntaxTree(SyntaxTree const& other);
    SyntaxTree& operator=(SyntaxTree const& other);
    SyntaxTree(SyntaxTree&& other) noexcept : m_tree(std::exchange(other.m_tree, nullptr)) { }
    SyntaxTree& operator=(SyntaxTree&& other) noexcept;
    ~SyntaxTree();

    TSTree* get() const { return m_tree; }
    explicit operator bool() const { return m_tree != nullptr; }

private:
    TSTree* m_tree = nullptr;
};

struct TreesitterDocumentInput {
    SharedText text;
    SharedLineStarts line_starts;

    size_t line_count() const { return line_starts->size(); }
};

/// Line starts of a text: 0, then one past every newline, except that a
/// newline ending the text starts no further line. Empty text: none.
std::vector<uint64_t> compute_line_starts(std::string_view text);

TreesitterDocumentInput treesitter_document_input_from_text(std::string_view text);

/// Adopts line starts the caller already has when they are valid for the
/// text (dropping a last entry at the end of a text ending in a newline);
/// otherwise computes them.
TreesitterDocumentInput treesitter_document_input_from_shared_text(SharedText text, SharedLineStarts line_starts);

/// The index of the last line starting at or before `byte`; 0 without lines.
size_t line_ix_for_byte(std::span<uint64_t const> line_starts, uint64_t byte);

/// The end of a line's content: the next line start (or the text length)
/// less a final newline byte.
uint64_t line_content_end(std::span<uint64_t const> line_starts, std::string_view text, size_t line);

/// A byte offset as (row, byte column) for tree-sitter edits and ranges.
struct TextPoint {
    uint32_t row = 0;
    uint32_t column = 0;
};
TextPoint point_for_byte(std::span<uint64_t const> line_starts, std::string_view text, uint64_t byte);

/// 64-bit hashing used for document keys and injection keys.
uint64_t hash_bytes(std::string_view bytes, uint64_t hash);
uint64_t hash_u64(uint64_t value, uint64_t hash);
/// A byte string as its length, then its bytes.
uint64_t hash_byte_string(std::string_view bytes, uint64_t hash);

}
