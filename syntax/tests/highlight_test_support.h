#pragma once

// Highlights a whole text the way a view does (a prepared document where the
// language has a grammar in this build, the line heuristic otherwise) and
// reads back the kind painted at a given piece of text.

#include "syntax/heuristic/single_line_tokens.h"
#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/document_input.h"
#include "syntax/prepared/query_tokens.h"

#include <optional>
#include <string>
#include <string_view>
#include <tree_sitter/api.h>
#include <vector>

namespace syntax::testing {

struct HighlightedText {
    std::string text;
    std::vector<uint64_t> line_starts;
    std::vector<std::vector<SyntaxToken>> lines;
    bool from_grammar = false;

    /// The kind painted over the first byte of the `occurrence`-th `needle`.
    std::optional<SyntaxTokenKind> kind_at(std::string_view needle, size_t occurrence = 0) const
    {
        size_t at = text.find(needle);
        while (at != std::string::npos && occurrence-- > 0)
            at = text.find(needle, at + 1);
        if (at == std::string::npos)
            return std::nullopt;
        size_t line = line_ix_for_byte(line_starts, at);
        uint64_t column = at - line_starts[line];
        for (auto const& token : lines[line]) {
            if (token.start <= column && column < token.end)
                return token.kind;
        }
        return std::nullopt;
    }

    std::string describe() const
    {
        std::string out;
        for (size_t line = 0; line < lines.size(); ++line) {
            for (auto const& token : lines[line]) {
                auto start = line_starts[line] + token.start;
                out += "  [" + text.substr(start, token.end - token.start) + "] "
                    + std::string(syntax_token_kind_name(token.kind)) + "\n";
            }
        }
        return out;
    }
};

inline SharedText shared(std::string text)
{
    return std::make_shared<std::string const>(std::move(text));
}

inline HighlightedText highlight_text(DiffSyntaxLanguage language, std::string_view text)
{
    HighlightedText result;
    result.text = text;
    result.line_starts = compute_line_starts(result.text);
    if (auto const* spec = tree_sitter_highlight_spec(language)) {
        auto* parser = ts_parser_new();
        ts_parser_set_language(parser, spec->language);
        SyntaxTree tree(ts_parser_parse_string(parser, nullptr, result.text.data(), uint32_t(result.text.size())));
        ts_parser_delete(parser);
        result.lines = collect_document_line_tokens(tree.get(), *spec, result.text, result.line_starts, 0,
            result.line_starts.size(), 1, 0)
                           .lines;
        result.from_grammar = true;
        return result;
    }
    for (size_t line = 0; line < result.line_starts.size(); ++line) {
        auto end = line_content_end(result.line_starts, result.text, line);
        auto start = result.line_starts[line];
        result.lines.push_back(*syntax_tokens_for_line_shared(
            std::string_view(result.text).substr(start, end - start), language, true));
    }
    return result;
}

}
