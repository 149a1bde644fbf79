#include "syntax/prepared/query_tokens.h"

#include "syntax/prepared/injections.h"
#include "syntax/prepared/parser_thread_state.h"

#include <algorithm>
#include <tree_sitter/api.h>

namespace syntax {

namespace {

uint64_t line_start_or_length(std::span<uint64_t const> line_starts, size_t line, uint64_t text_length)
{
    uint64_t value = line < line_starts.size() ? line_starts[line] : text_length;
    return std::min(value, text_length);
}

}

std::vector<TreesitterQueryPass> treesitter_document_query_passes_for_line_window(
    std::span<uint64_t const> line_starts, uint64_t text_length, size_t first_line, size_t end_line)
{
    std::vector<TreesitterQueryPass> passes;
    end_line = std::min(end_line, line_starts.size());
    if (text_length == 0 || first_line >= end_line)
        return passes;
    uint64_t span_start = line_start_or_length(line_starts, first_line, text_length);
    uint64_t span_end = line_start_or_length(line_starts, end_line, text_length);
    if (span_start >= span_end)
        return passes;
    if (span_end - span_start <= max_query_pass_bytes) {
        passes.push_back({ span_start, span_end, std::nullopt });
        return passes;
    }
    size_t line = first_line;
    while (line < end_line) {
        uint64_t start = line_start_or_length(line_starts, line, text_length);
        uint64_t end = line_start_or_length(line_starts, line + 1, text_length);
        if (end - start > max_query_pass_bytes) {
            // A very long line is queried in slices; a match must lie wholly
            // inside one slice.
            for (uint64_t at = start; at < end; at += max_query_pass_bytes) {
                uint64_t slice_end = std::min(end, at + max_query_pass_bytes);
                passes.push_back({ at, slice_end, std::make_pair(at, slice_end) });
            }
            ++line;
            continue;
        }
        size_t group_end = line + 1;
        while (group_end < end_line && group_end - line < max_query_pass_lines) {
            uint64_t next_end = line_start_or_length(line_starts, group_end + 1, text_length);
            if (next_end - start > max_query_pass_bytes)
                break;
            end = next_end;
            ++group_end;
        }
        passes.push_back({ start, end, std::nullopt });
        line = group_end;
    }
    if (passes.empty())
        passes.push_back({ span_start, span_end, std::nullopt });
    return passes;
}

void configure_cursor_for_pass(TSQueryCursor* cursor, TreesitterQueryPass const& pass, uint64_t text_length)
{
    ts_query_cursor_set_match_limit(cursor, query_match_limit);
    ts_query_cursor_set_byte_range(cursor, uint32_t(std::min(pass.byte_range_start, text_length)),
        uint32_t(std::min(pass.byte_range_end, text_length)));
#ifdef QUILLMERE_TS_CONTAINING_RANGE
    if (pass.containing_byte_range) {
        ts_query_cursor_set_containing_byte_range(cursor,
            uint32_t(std::min(pass.containing_byte_range->first, text_length)),
            uint32_t(std::min(pass.containing_byte_range->second, text_length)));
    } else {
        ts_query_cursor_set_containing_byte_range(cursor, 0, uint32_t(text_length));
    }
#endif
}

bool node_inside_pass(TreesitterQueryPass const& pass, uint64_t start, uint64_t end)
{
    // Also checked by hand: the older runtime cannot restrict the cursor.
    return !pass.containing_byte_range
        || (start >= pass.containing_byte_range->first && end <= pass.containing_byte_range->second);
}

DocumentLineTokens collect_document_line_tokens(TSTree* tree, TreesitterHighlightSpec const& spec,
    std::string_view text, std::span<uint64_t const> line_starts, size_t first_line, size_t end_line,
    uint64_t document_hash, uint64_t base_offset)
{
    DocumentLineTokens result;
    size_t end = std::min(end_line, line_starts.size());
    if (line_starts.empty() || first_line >= end)
        return result;
    result.lines.resize(end - first_line);
    auto& state = parser_thread_state();
    auto const* query = spec.highlight_query.query;
    TSNode root = ts_tree_root_node(tree);
    for (auto const& pass : treesitter_document_query_passes_for_line_window(line_starts, text.size(), first_line, end)) {
        auto* cursor = state.cursor;
        configure_cursor_for_pass(cursor, pass, text.size());
        ts_query_cursor_exec(cursor, query, root);
        uint64_t pass_start = pass.byte_range_start;
        uint64_t pass_end = std::min<uint64_t>(pass.byte_range_end, text.size());
        TSQueryMatch match;
        uint32_t capture_index = 0;
        bool failed = false;
        while (ts_query_cursor_next_capture(cursor, &match, &capture_index)) {
            auto const& capture = match.captures[capture_index];
            uint32_t node_start = ts_node_start_byte(capture.node);
            uint32_t node_end = ts_node_end_byte(capture.node);
            if (node_start > text.size()) {
                // The tree does not belong to this text: give up the pass.
                failed = true;
                break;
            }
            if (!query_match_passes_predicates(spec.highlight_query, match, text)) {
                ts_query_cursor_remove_match(cursor, match.id);
                continue;
            }
            if (capture.index >= spec.capture_kinds.size() || !spec.capture_kinds[capture.index])
                continue;
            if (!node_inside_pass(pass, node_start, node_end))
                continue;
            auto kind = *spec.capture_kinds[capture.index];
            uint64_t start = std::max<uint64_t>(std::min<uint64_t>(node_start, text.size()), pass_start);
            uint64_t stop = std::min<uint64_t>({ node_end, text.size(), pass_end });
            if (start >= stop)
                continue;
            for (size_t line = std::max(line_ix_for_byte(line_starts, start), first_line); line < end; ++line) {
                uint64_t line_start = line_starts[line];
                uint64_t content_end = line_content_end(line_starts, text, line);
                uint64_t piece_start = std::max(start, line_start);
                uint64_t piece_end = std::min(stop, content_end);
                if (piece_start < piece_end)
                    result.lines[line - first_line].push_back(
                        { piece_start - line_start, piece_end - line_start, kind });
                if (content_end >= stop)
                    break;
            }
        }
        if (failed) {
            state.replace_cursor();
            state.requires_language_reset = true;
            result.complete = false;
        }
    }
    if (spec.injection_query && state.injection_depth < 2) {
        ++state.injection_depth;
        struct Restore {
            int& depth;
            ~Restore() { --depth; }
        } restore { state.injection_depth };
        apply_injections_to_window(tree, spec, text, line_starts, first_line, end, document_hash, base_offset,
            result.lines);
    }
    for (auto& line : result.lines)
        flatten_line_tokens(line);
    return result;
}

void flatten_line_tokens(std::vector<SyntaxToken>& tokens)
{
    std::erase_if(tokens, [](SyntaxToken const& token) { return token.start >= token.end; });
    if (tokens.size() < 2)
        return;
    std::vector<uint64_t> bounds;
    bounds.reserve(tokens.size() * 2);
    for (auto const& token : tokens) {
        bounds.push_back(token.start);
        bounds.push_back(token.end);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::vector<std::optional<SyntaxTokenKind>> segments(bounds.size() - 1);
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        auto first = std::lower_bound(bounds.begin(), bounds.end(), token->start) - bounds.begin();
        for (auto i = size_t(first); i + 1 < bounds.size() && bounds[i] < token->end; ++i) {
            if (!segments[i])
                segments[i] = token->kind;
        }
    }
    std::vector<SyntaxToken> flat;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i])
            continue;
        if (!flat.empty() && flat.back().kind == *segments[i] && flat.back().end == bounds[i])
            flat.back().end = bounds[i + 1];
        else
            flat.push_back({ bounds[i], bounds[i + 1], *segments[i] });
    }
    tokens = std::move(flat);
}

}
