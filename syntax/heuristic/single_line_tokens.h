#pragma once

// Tokens of one line with no document around it (diff lines without a
// prepared document, the resolver's output, search previews): a one-line
// parse with the language's highlights query, the keyword heuristic, or the
// Markdown line rule; recent results are cached per thread.

#include "syntax/highlight/syntax_token.h"
#include "syntax/language/diff_syntax_language.h"

#include <string_view>
#include <vector>

namespace syntax {

inline constexpr size_t single_line_cache_capacity = 256;
inline constexpr size_t single_line_max_cached_bytes = 512;

/// The line's tokens as a shared slice; `heuristic_only` keeps syntax trees out.
SyntaxTokenSlice syntax_tokens_for_line_shared(std::string_view line, DiffSyntaxLanguage language, bool heuristic_only);

std::vector<SyntaxToken> syntax_tokens_for_line_uncached(std::string_view line, DiffSyntaxLanguage language,
    bool heuristic_only);

/// How many entries this thread's single-line cache holds.
size_t single_line_cache_size();

}
