#pragma once

// Line tokens of a window of a parsed document from its highlights query,
// run in bounded passes, with injected languages merged in and each line
// flattened so that later tokens win.

#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/document_input.h"

#include <optional>
#include <span>
#include <vector>

namespace syntax {

inline constexpr uint64_t max_query_pass_bytes = 0x4000;
inline constexpr size_t max_query_pass_lines = 256;
inline constexpr uint32_t query_match_limit = 256;

struct TreesitterQueryPass {
    uint64_t byte_range_start = 0;
    uint64_t byte_range_end = 0;
    std::optional<std::pair<uint64_t, uint64_t>> containing_byte_range;
};

std::vector<TreesitterQueryPass> treesitter_document_query_passes_for_line_window(
    std::span<uint64_t const> line_starts, uint64_t text_length, size_t first_line, size_t end_line);

struct DocumentLineTokens {
    std::vector<std::vector<SyntaxToken>> lines;
    /// False when a query pass failed and was abandoned.
    bool complete = true;
};

/// Tokens of lines [first_line, min(end_line, line count)) of `text`, whose
/// tree is `tree`; `document_hash` and `base_offset` key the injections.
DocumentLineTokens collect_document_line_tokens(TSTree* tree, TreesitterHighlightSpec const& spec,
    std::string_view text, std::span<uint64_t const> line_starts, size_t first_line, size_t end_line,
    uint64_t document_hash, uint64_t base_offset);

/// Makes a line's tokens non-overlapping: each byte goes to the token
/// appended last that covers it; touching tokens of one kind are joined.
void flatten_line_tokens(std::vector<SyntaxToken>& tokens);

/// Sets the cursor's byte and containing ranges for one pass.
void configure_cursor_for_pass(TSQueryCursor* cursor, TreesitterQueryPass const& pass, uint64_t text_length);

/// Whether a node lies inside the pass's containing range (when it has one).
bool node_inside_pass(TreesitterQueryPass const& pass, uint64_t start, uint64_t end);

}
