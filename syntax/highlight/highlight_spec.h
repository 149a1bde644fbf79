#pragma once

// A language's highlight specification: its grammar, its compiled highlights
// and injections queries, and the token kind of every highlights capture.
// Built once per language on first use, kept for the life of the process
// and shared read-only by every thread.

#include "syntax/highlight/syntax_token.h"
#include "syntax/language/diff_syntax_language.h"

#include <memory>
#include <optional>
#include <re2/re2.h>
#include <string>
#include <vector>

extern "C" {
typedef struct TSLanguage TSLanguage;
typedef struct TSQuery TSQuery;
}

namespace syntax {

/// A text predicate of a query pattern, evaluated against the document bytes.
struct QueryTextPredicate {
    enum class Op : uint8_t { Eq, NotEq, Match, NotMatch, AnyOf, NotAnyOf };
    Op op = Op::Eq;
    uint32_t capture = 0;
    std::optional<uint32_t> other_capture; // #eq? @a @b
    std::vector<std::string> values;
    std::shared_ptr<RE2 const> regex;
};

/// A `#set!` property of a query pattern; `capture` when the value names one.
struct QueryProperty {
    std::string key;
    std::optional<std::string> value;
    std::optional<uint32_t> capture;
};

/// What one compiled query knows about each of its patterns.
struct CompiledQuery {
    TSQuery* query = nullptr;
    std::vector<std::vector<QueryTextPredicate>> predicates;
    std::vector<std::vector<QueryProperty>> properties;

    CompiledQuery() = default;
    CompiledQuery(CompiledQuery&&) noexcept;
    CompiledQuery& operator=(CompiledQuery&&) noexcept;
    CompiledQuery(CompiledQuery const&) = delete;
    CompiledQuery& operator=(CompiledQuery const&) = delete;
    ~CompiledQuery();
};

struct TreesitterHighlightSpec {
    std::vector<std::optional<SyntaxTokenKind>> capture_kinds;
    std::vector<bool> injection_pattern_combined;
    CompiledQuery highlight_query;
    TSLanguage const* language = nullptr;
    std::optional<CompiledQuery> injection_query;
    bool has_combined_injections = false;
};

/// The language's specification, built on the first call; null for the
/// languages highlighted by the keyword heuristic only (and for those whose
/// grammar this build does not have).
TreesitterHighlightSpec const* tree_sitter_highlight_spec(DiffSyntaxLanguage language);

/// Builds a fresh specification outside the per-language cache (what a
/// first use costs); null where `tree_sitter_highlight_spec` gives none.
std::unique_ptr<TreesitterHighlightSpec> build_uncached_highlight_spec(DiffSyntaxLanguage language);

/// Whether the language is bound to a grammar at all (whether or not this
/// build has that grammar).
bool language_has_grammar_binding(DiffSyntaxLanguage language);

/// Compiles a query text against a grammar, with its predicates and
/// properties read per pattern; the error text when it does not compile.
std::optional<CompiledQuery> compile_query(TSLanguage const* language, std::string_view text, std::string* error);

}
