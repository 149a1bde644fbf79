#pragma once

// Each thread's own tree-sitter parser and query cursor, created on first use
// after the allocation hooks are installed and released with the thread.
// Trees never cross threads; only tree-sitter copies of them do.

#include "syntax/highlight/highlight_spec.h"

#include <chrono>
#include <optional>
#include <string_view>

extern "C" {
typedef struct TSParser TSParser;
typedef struct TSQueryCursor TSQueryCursor;
typedef struct TSTree TSTree;
typedef struct TSQueryMatch TSQueryMatch;
typedef struct TSInput TSInput;
}

namespace syntax {

struct ParserThreadState {
    TSParser* parser = nullptr;
    TSQueryCursor* cursor = nullptr;
    /// Set after a parse without tree, a refused language or range set, or a
    /// contained query failure: the language is set afresh before the next parse.
    bool requires_language_reset = false;
    /// How many token collections with injections are active on this thread.
    int injection_depth = 0;

    ParserThreadState();
    ~ParserThreadState();
    ParserThreadState(ParserThreadState const&) = delete;
    ParserThreadState& operator=(ParserThreadState const&) = delete;

    /// Replaces the query cursor after a failure inside a pass.
    void replace_cursor();
};

ParserThreadState& parser_thread_state();

/// Sets the parser's language when it has none, another one, or the reset
/// flag was set; refuses ABI versions outside 13 to 15 (leaving the flag set).
bool prepare_parser_language(ParserThreadState& state, TSLanguage const* language);

/// Parses `text` on the thread's parser from scratch or from `old_tree`,
/// stopping once `budget` has elapsed; null when stopped or refused.
TSTree* parse_text_on_thread_parser(TSLanguage const* language, std::string_view text, TSTree const* old_tree,
    std::optional<std::chrono::nanoseconds> budget);

/// Parses `input` on the thread's parser, stopping at `deadline`; null when
/// stopped or refused (the reset flag is then set).
TSTree* parse_input_on_thread_parser(TSLanguage const* language, TSInput const& input, TSTree const* old_tree,
    std::optional<std::chrono::steady_clock::time_point> deadline);

/// Whether a match satisfies the text predicates of its pattern.
bool query_match_passes_predicates(CompiledQuery const& query, TSQueryMatch const& match, std::string_view text);

/// The bytes of a node, its end clamped to the text.
std::string_view node_text(uint32_t start, uint32_t end, std::string_view text);

}
