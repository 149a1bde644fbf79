#pragma once

// What a click at a display offset of a diff row finds in the prepared
// document of that side: the delimiter pair there (inside an injected text
// first) and the other occurrences of the name there, as spans of display
// offsets on the document's lines.

#include "syntax/pairs/syntax_pair.h"
#include "syntax/prepared/document_parse.h"

#include <optional>
#include <vector>

namespace syntax {

struct PreparedSyntaxPairSpan {
    uint64_t start = 0;
    uint64_t end = 0;
    size_t line_ix = 0;

    bool operator==(PreparedSyntaxPairSpan const&) const = default;
};

struct PreparedSyntaxPairSpans {
    std::vector<PreparedSyntaxPairSpan> open;
    std::vector<PreparedSyntaxPairSpan> close;
    PairFamily family {};
};

std::optional<PreparedSyntaxPairSpans> prepared_document_syntax_pair_at_display_offset(
    PreparedSyntaxTreeState const& document, size_t line_ix, uint64_t display_offset);

std::optional<std::vector<PreparedSyntaxPairSpan>> prepared_document_occurrences_at_display_offset(
    PreparedSyntaxTreeState const& document, size_t line_ix, uint64_t display_offset);

}
