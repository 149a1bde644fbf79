#pragma once

// Turning a whole text into a parsed document: the reparse plan against an
// older parse of the same view, the document key, and the parse itself on
// the thread's parser, optionally within a time budget.

#include "syntax/highlight/syntax_token.h"
#include "syntax/prepared/document_input.h"

#include <chrono>
#include <map>
#include <optional>
#include <variant>

namespace syntax {

inline constexpr uint64_t max_parsed_text_bytes = 8 * 1024 * 1024;
inline constexpr size_t lines_per_chunk = 64;

struct PreparedSyntaxCacheKey {
    uint64_t document_hash = 0;
    std::optional<DiffSyntaxLanguage> language;

    bool operator==(PreparedSyntaxCacheKey const&) const = default;
};

struct PreparedSyntaxCacheKeyHash {
    size_t operator()(PreparedSyntaxCacheKey const& key) const
    {
        return key.document_hash ^ (size_t(key.language ? uint8_t(*key.language) + 1 : 0) << 56);
    }
};

struct PreparedSyntaxTreeState {
    SharedText text;
    SharedLineStarts line_starts;
    SyntaxTree tree;
    uint64_t document_hash = 0;
    uint64_t reparse_generation = 1;
    DiffSyntaxLanguage language {};
};

/// A chunk's lines: one shared token slice per line.
using LineTokenChunk = std::vector<SyntaxTokenSlice>;

struct PreparedSyntaxDocumentData {
    std::optional<PreparedSyntaxTreeState> tree_state;
    PreparedSyntaxCacheKey key;
    std::map<size_t, LineTokenChunk> line_token_chunks;
    size_t line_count = 0;
};

struct TreesitterTextEdit {
    uint64_t start_byte = 0;
    uint64_t old_end_byte = 0;
    uint64_t new_end_byte = 0;
};

/// The changed byte ranges a caller already knows, instead of a text comparison.
struct EditHint {
    uint64_t old_start = 0;
    uint64_t old_end = 0;
    uint64_t new_start = 0;
    uint64_t new_end = 0;
};

struct TreesitterReparsePlan {
    std::vector<TreesitterTextEdit> edits;
    std::optional<SyntaxTree> reused_tree;
    uint64_t reparse_generation = 0;
    size_t first_dirty_chunk = 0;
};

struct ReparseUnchanged { };

/// No plan (languages differ), unchanged texts, or a plan.
using ReparsePlanOutcome = std::variant<std::monostate, ReparseUnchanged, TreesitterReparsePlan>;

/// The process-wide switch read once from QUILLMERE_DIFF_SYNTAX_INCREMENTAL_REPARSE.
bool incremental_reparse_enabled();
/// The same rule on a given value (unset: on).
bool incremental_reparse_enabled_for(char const* value);

/// Whether an edit of `changed` bytes starting at `start` in texts of `size`
/// bytes is small enough to reparse from the old tree.
bool should_reuse_tree_for_edit(uint64_t start, uint64_t changed, uint64_t size);

ReparsePlanOutcome build_treesitter_reparse_plan(PreparedSyntaxTreeState const& old_state,
    DiffSyntaxLanguage language, TreesitterDocumentInput const& input, std::optional<EditHint> hint);

struct TreesitterDocumentParseRequest {
    TreesitterDocumentInput input;
    PreparedSyntaxCacheKey cache_key;
    TSLanguage const* ts_language = nullptr;
    DiffSyntaxLanguage language {};
};

/// None when the language has no grammar here or the text is over 8 MiB.
std::optional<TreesitterDocumentParseRequest> treesitter_document_parse_request_from_input_with_reuse(
    DiffSyntaxLanguage language, TreesitterDocumentInput input, PreparedSyntaxTreeState const* old_state,
    ReparsePlanOutcome const* plan);

/// Parses the request on this thread's parser; none when the budget ran out
/// or the grammar was refused. Carries over the chunks before the edit.
std::optional<PreparedSyntaxDocumentData> parse_treesitter_document_core(TreesitterDocumentParseRequest const& request,
    std::optional<std::chrono::nanoseconds> budget, PreparedSyntaxCacheKey const& old_key,
    ReparsePlanOutcome* plan);

/// Parses a whole text from scratch without budget (injected content).
std::optional<SyntaxTree> with_ts_parser_parse_result(TSLanguage const* language, TreesitterDocumentInput const& input);

}
