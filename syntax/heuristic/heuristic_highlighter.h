#pragma once

// Highlighting one line without a syntax tree: comments, strings, numbers and
// keywords by language, plus the small rules of YAML keys and values, the
// line starts of Conf and DotEnv files and CSS selectors. Stateless: a block
// comment or string left open runs to the end of the line.

#include "syntax/highlight/syntax_token.h"
#include "syntax/language/diff_syntax_language.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace syntax {

struct HeuristicCommentConfig {
    std::optional<std::pair<std::string_view, std::string_view>> block_comment;
    std::optional<std::string_view> line_comment;
    bool hash_comments = false;
    bool rem_comments = false;
    bool double_dash_comments = false;
};

HeuristicCommentConfig heuristic_comment_config(DiffSyntaxLanguage language);

/// Fills `tokens` (emptied first) with the tokens of one line.
void syntax_tokens_for_line_heuristic_into(std::string_view line, DiffSyntaxLanguage language,
    std::vector<SyntaxToken>& tokens);

/// Whether a line comment starts at `at`, and its marker's length; looks only
/// at bytes from `at` on.
std::pair<bool, size_t> line_comment_start_len(std::string_view line, size_t at, HeuristicCommentConfig const& config);

/// The end (exclusive) of the string whose opening quote is at `at`.
size_t heuristic_string_end(std::string_view line, size_t at, char quote);

bool yaml_heuristic_is_plain_null(std::string_view text);
bool yaml_heuristic_is_plain_number(std::string_view text);

/// Whether the word is in the language's keyword table (under its case rule).
bool is_keyword(DiffSyntaxLanguage language, std::string_view word);

/// Whether the language's apostrophe opens a string at `at` of `line`.
bool apostrophe_opens_string(DiffSyntaxLanguage language, std::string_view line, size_t at);
bool has_backtick_strings(DiffSyntaxLanguage language);
bool apostrophe_is_word_character(DiffSyntaxLanguage language);

}
