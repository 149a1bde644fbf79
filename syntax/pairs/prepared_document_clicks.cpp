#include "syntax/pairs/prepared_document_clicks.h"

#include "syntax/highlight/highlight_spec.h"
#include "syntax/occurrences/name_occurrences.h"
#include "syntax/pairs/display_offsets.h"
#include "syntax/prepared/injections.h"

namespace syntax {

namespace {

using Range = std::pair<uint64_t, uint64_t>;

// A line's text without its line feed and a carriage return before it.
Range line_text_range(PreparedSyntaxTreeState const& document, size_t line)
{
    auto const& starts = *document.line_starts;
    std::string_view text = *document.text;
    uint64_t start = starts[line];
    uint64_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
    if (end > start && text[end - 1] == '\n')
        --end;
    if (end > start && text[end - 1] == '\r')
        --end;
    return { start, end };
}

std::optional<uint64_t> clicked_document_offset(PreparedSyntaxTreeState const& document, size_t line,
    uint64_t display_offset)
{
    if (line >= document.line_starts->size())
        return std::nullopt;
    auto [start, end] = line_text_range(document, line);
    auto raw = clicked_raw_offset_for_display_offset(std::string_view(*document.text).substr(start, end - start),
        display_offset);
    if (!raw)
        return std::nullopt;
    return start + *raw;
}

bool on_char_boundary(std::string_view text, uint64_t at)
{
    return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Spans of a byte range on the lines it covers (`first_line_only` for
// occurrences), in display offsets.
void append_spans(PreparedSyntaxTreeState const& document, Range range, bool first_line_only,
    std::vector<PreparedSyntaxPairSpan>& spans)
{
    std::string_view text = *document.text;
    for (size_t line = line_ix_for_byte(*document.line_starts, range.first); line < document.line_starts->size();
         ++line) {
        auto [start, end] = line_text_range(document, line);
        if (start >= range.second)
            break;
        uint64_t piece_start = std::max(range.first, start);
        uint64_t piece_end = std::min(range.second, end);
        if (!on_char_boundary(text, start) || !on_char_boundary(text, end))
            break;
        if (piece_start < piece_end) {
            auto line_text = text.substr(start, end - start);
            spans.push_back({ display_offset_for_raw_offset(line_text, piece_start - start),
                display_offset_for_raw_offset(line_text, piece_end - start), line });
        }
        if (first_line_only)
            break;
    }
}

TextEqual byte_equality(std::string_view text)
{
    return [text](Range a, Range b) {
        if (a.first > a.second || b.first > b.second || a.second > text.size() || b.second > text.size()
            || a.second - a.first != b.second - b.first)
            return false;
        return text.substr(a.first, a.second - a.first) == text.substr(b.first, b.second - b.first);
    };
}

std::optional<SyntaxPair> injected_syntax_pair_at(PreparedSyntaxTreeState const& document, size_t line, uint64_t offset)
{
    auto const* spec = tree_sitter_highlight_spec(document.language);
    if (!spec)
        return std::nullopt;
    std::string_view text = *document.text;
    auto matches = collect_treesitter_injection_matches_for_line_window_at(document.tree.get(), *spec, text,
        *document.line_starts, line, line + 1, document.document_hash, 0);
    std::optional<TreesitterInjectionMatch> innermost;
    for (auto const& match : matches.single) {
        if (match.content_start <= offset && offset < match.content_end
            && (!innermost || match.content_end - match.content_start < innermost->content_end - innermost->content_start))
            innermost = match;
    }
    if (!innermost || innermost->content_end > text.size()
        || !ensure_injection_cached(*innermost, 0, text, *document.line_starts))
        return std::nullopt;
    auto tree = cached_injection_tree(*innermost);
    if (!tree)
        return std::nullopt;
    uint64_t s = innermost->content_start;
    auto content = text.substr(s, innermost->content_end - s);
    auto pair = syntax_pair_in_tree(tree->get(), offset - s, byte_equality(content));
    if (!pair)
        return std::nullopt;
    pair->open = { pair->open.first + s, pair->open.second + s };
    pair->close = { pair->close.first + s, pair->close.second + s };
    return pair;
}

}

std::optional<PreparedSyntaxPairSpans> prepared_document_syntax_pair_at_display_offset(
    PreparedSyntaxTreeState const& document, size_t line_ix, uint64_t display_offset)
{
    auto offset = clicked_document_offset(document, line_ix, display_offset);
    if (!offset)
        return std::nullopt;
    auto pair = injected_syntax_pair_at(document, line_ix, *offset);
    if (!pair)
        pair = syntax_pair_in_tree(document.tree.get(), *offset, byte_equality(*document.text));
    if (!pair)
        return std::nullopt;
    PreparedSyntaxPairSpans spans;
    spans.family = pair->family;
    append_spans(document, pair->open, false, spans.open);
    append_spans(document, pair->close, false, spans.close);
    return spans;
}

std::optional<std::vector<PreparedSyntaxPairSpan>> prepared_document_occurrences_at_display_offset(
    PreparedSyntaxTreeState const& document, size_t line_ix, uint64_t display_offset)
{
    auto offset = clicked_document_offset(document, line_ix, display_offset);
    if (!offset)
        return std::nullopt;
    auto occurrences = syntax_occurrences_at(document.tree.get(), *document.text, *offset);
    if (!occurrences)
        return std::nullopt;
    std::vector<PreparedSyntaxPairSpan> spans;
    for (auto const& range : occurrences->ranges)
        append_spans(document, range, true, spans);
    return spans;
}

}
