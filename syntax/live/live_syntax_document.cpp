#include "syntax/live/live_syntax_document.h"

#include "syntax/prepared/document_parse.h"
#include "syntax/prepared/injections.h"
#include "syntax/prepared/parser_thread_state.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <tree_sitter/api.h>

namespace syntax {

namespace {

std::atomic<uint64_t> next_live_syntax_version { 1 };

uint64_t new_version()
{
    return next_live_syntax_version.fetch_add(1);
}

constexpr char BLANKS[] = "                                                                ";
static_assert(sizeof(BLANKS) - 1 == 64);

constexpr uint64_t live_window_bytes = 16'384;

struct MaskedText {
    std::string_view text;
    std::vector<ByteRange> const* mask;
};

// The parser's read callback: masked bytes read as spaces (at most 64 at a
// time), unmasked text up to the next masked range.
char const* masked_read(void* payload, uint32_t byte, TSPoint, uint32_t* bytes_read)
{
    auto const& source = *static_cast<MaskedText const*>(payload);
    *bytes_read = 0;
    if (byte >= source.text.size())
        return "";
    auto const& mask = *source.mask;
    auto next = std::upper_bound(mask.begin(), mask.end(), uint64_t(byte),
        [](uint64_t offset, ByteRange const& range) { return offset < range.second; });
    if (next != mask.end() && next->first <= byte) {
        uint64_t end = std::min<uint64_t>(source.text.size(), next->second);
        *bytes_read = uint32_t(std::min<uint64_t>(end - byte, 64));
        return BLANKS;
    }
    uint64_t limit = next == mask.end() ? source.text.size() : std::min<uint64_t>(source.text.size(), next->first);
    if (byte >= limit)
        return "";
    *bytes_read = uint32_t(limit - byte);
    return source.text.data() + byte;
}

TSTree* parse_with_ranges(TSLanguage const* language, std::string_view text, std::vector<ByteRange> const& mask,
    TSTree const* old_tree, std::optional<std::chrono::steady_clock::time_point> deadline,
    std::vector<TSRange> const* included)
{
    auto& state = parser_thread_state();
    if (!prepare_parser_language(state, language))
        return nullptr;
    if (included && !ts_parser_set_included_ranges(state.parser, included->data(), uint32_t(included->size()))) {
        ts_parser_set_included_ranges(state.parser, nullptr, 0);
        state.requires_language_reset = true;
        return nullptr;
    }
    MaskedText source { text, &mask };
    TSInput input {};
    input.payload = &source;
    input.read = masked_read;
    input.encoding = TSInputEncodingUTF8;
    TSTree* tree = parse_input_on_thread_parser(language, input, old_tree, deadline);
    if (included)
        ts_parser_set_included_ranges(state.parser, nullptr, 0);
    return tree;
}

std::optional<std::chrono::steady_clock::time_point> deadline_after(std::optional<std::chrono::nanoseconds> budget)
{
    if (!budget)
        return std::nullopt;
    return std::chrono::steady_clock::now() + *budget;
}

std::optional<SyntaxTree> parse_included_range(TSLanguage const* language, std::string_view text,
    std::vector<ByteRange> const& mask, std::vector<ByteRange> const& ranges,
    std::optional<std::chrono::steady_clock::time_point> deadline)
{
    if (ranges.empty())
        return std::nullopt;
    auto starts = compute_line_starts(text);
    std::vector<TSRange> included;
    for (auto const& [start, end] : ranges) {
        auto from = point_for_byte(starts, text, start);
        auto to = point_for_byte(starts, text, end);
        included.push_back({ { from.row, from.column }, { to.row, to.column }, uint32_t(start), uint32_t(end) });
    }
    auto* tree = parse_with_ranges(language, text, mask, nullptr, deadline, &included);
    if (!tree)
        return std::nullopt;
    return SyntaxTree(tree);
}

struct LayerCapture {
    uint64_t start = 0;
    uint64_t end = 0;
    uint32_t order = 0;
    uint8_t depth = 0;
    SyntaxTokenKind kind {};
};

void collect_layer_captures(TSTree* tree, TreesitterHighlightSpec const& spec, std::string_view text, uint64_t w0,
    uint64_t w1, uint8_t depth, std::vector<ByteRange> const& ranges, std::vector<LayerCapture>& out)
{
    auto& state = parser_thread_state();
    auto* cursor = state.cursor;
    ts_query_cursor_set_match_limit(cursor, 256);
    ts_query_cursor_set_byte_range(cursor, uint32_t(w0), uint32_t(w1));
#ifdef QUILLMERE_TS_CONTAINING_RANGE
    ts_query_cursor_set_containing_byte_range(cursor, 0, UINT32_MAX);
#endif
    ts_query_cursor_exec(cursor, spec.highlight_query.query, ts_tree_root_node(tree));
    TSQueryMatch match;
    uint32_t capture_index = 0;
    uint32_t order = 0;
    while (ts_query_cursor_next_capture(cursor, &match, &capture_index)) {
        if (!query_match_passes_predicates(spec.highlight_query, match, text)) {
            ts_query_cursor_remove_match(cursor, match.id);
            continue;
        }
        auto const& capture = match.captures[capture_index];
        uint32_t this_order = order;
        order = order == UINT32_MAX ? order : order + 1;
        if (capture.index >= spec.capture_kinds.size() || !spec.capture_kinds[capture.index])
            continue;
        auto kind = *spec.capture_kinds[capture.index];
        uint64_t start = ts_node_start_byte(capture.node);
        uint64_t end = std::min<uint64_t>(ts_node_end_byte(capture.node), text.size());
        if (start >= end)
            continue;
        if (ranges.size() >= 2) {
            for (auto const& [range_start, range_end] : ranges) {
                uint64_t s = std::max(start, range_start);
                uint64_t e = std::min(end, range_end);
                if (s < e)
                    out.push_back({ s, e, this_order, depth, kind });
            }
        } else {
            out.push_back({ start, end, this_order, depth, kind });
        }
    }
}

}

LiveSyntaxPaletteMask full_palette_mask()
{
    LiveSyntaxPaletteMask mask;
    mask.fill(true);
    mask[size_t(SyntaxTokenKind::Plain)] = false;
    return mask;
}

std::optional<SyntaxTree> parse_masked_tree(TSLanguage const* language, std::string_view text,
    std::vector<ByteRange> const& mask, TSTree const* old_tree, std::optional<std::chrono::nanoseconds> budget)
{
    auto* tree = parse_with_ranges(language, text, mask, old_tree, deadline_after(budget), nullptr);
    if (!tree)
        return std::nullopt;
    return SyntaxTree(tree);
}

InjectionLayers parse_injection_layers(std::string_view text, TreesitterHighlightSpec const& host, TSTree* host_tree,
    std::vector<ByteRange> const& mask, std::optional<std::chrono::nanoseconds> budget)
{
    InjectionLayers result;
    if (!host.injection_query)
        return result;
    // The query pass and the grouping are those of the prepared documents,
    // run over the whole text as one window.
    auto starts = compute_line_starts(text);
    auto matches = collect_treesitter_injection_matches_for_line_window_at(host_tree, host, text, starts, 0,
        starts.size(), 0, 0);
    std::sort(matches.single.begin(), matches.single.end(), [](auto const& a, auto const& b) {
        return std::tie(a.content_start, a.content_end, a.language) < std::tie(b.content_start, b.content_end, b.language);
    });
    auto deadline = deadline_after(budget);
    for (auto const& match : matches.single) {
        auto const* spec = tree_sitter_highlight_spec(match.language);
        if (!spec)
            continue;
        std::vector<ByteRange> ranges { { match.content_start, match.content_end } };
        auto tree = parse_included_range(spec->language, text, mask, ranges, deadline);
        if (!tree) {
            result.incomplete = true;
            continue;
        }
        result.layers.push_back({ std::move(ranges), spec, std::move(*tree) });
    }
    if (!host.has_combined_injections || matches.match_limit_exceeded)
        return result;
    for (auto const& group : matches.combined) {
        auto const* spec = tree_sitter_highlight_spec(group.language);
        if (!spec)
            continue;
        auto tree = parse_included_range(spec->language, text, mask, group.ranges, deadline);
        if (!tree) {
            result.incomplete = true;
            continue;
        }
        result.layers.push_back({ group.ranges, spec, std::move(*tree) });
    }
    return result;
}

std::optional<LiveSyntaxDocument> LiveSyntaxDocument::create(DiffSyntaxLanguage language, SharedText text,
    SharedMask mask, std::optional<std::chrono::nanoseconds> budget)
{
    if (text->size() > max_parsed_text_bytes)
        return std::nullopt;
    auto const* spec = tree_sitter_highlight_spec(language);
    if (!spec)
        return std::nullopt;
    if (!mask)
        mask = std::make_shared<std::vector<ByteRange> const>();
    auto tree = parse_masked_tree(spec->language, *text, *mask, nullptr, budget);
    if (!tree)
        return std::nullopt;
    auto layers = parse_injection_layers(*text, *spec, tree->get(), *mask, budget);
    LiveSyntaxDocument document;
    document.m_layers = std::move(layers.layers);
    document.m_layers_incomplete = layers.incomplete;
    document.m_spec = spec;
    document.m_text = std::move(text);
    document.m_mask = std::move(mask);
    document.m_tree = std::move(*tree);
    document.m_version = new_version();
    document.m_language = language;
    return document;
}

LiveSyntaxSyncResult LiveSyntaxDocument::sync(SharedText text, SharedMask mask, std::optional<LiveSyntaxEdit> edit)
{
    return sync_with_budget(std::move(text), std::move(mask), edit, ui_budget);
}

LiveSyntaxSyncResult LiveSyntaxDocument::sync_with_budget(SharedText text, SharedMask mask,
    std::optional<LiveSyntaxEdit> edit, std::chrono::nanoseconds budget)
{
    if (text->size() > max_parsed_text_bytes)
        return LiveSyntaxSyncResult::Dropped;
    if (!mask)
        mask = std::make_shared<std::vector<ByteRange> const>();
    if (edit) {
        std::string_view old_text = *m_text;
        std::string_view new_text = *text;
        uint64_t start = std::min<uint64_t>(edit->old_range.first, old_text.size());
        uint64_t old_end = std::clamp<uint64_t>(edit->old_range.second, start, old_text.size());
        uint64_t new_end = std::max(std::min<uint64_t>(edit->new_range.first, new_text.size()),
            std::min<uint64_t>(edit->new_range.second, new_text.size()));
        auto old_starts = compute_line_starts(old_text);
        auto new_starts = compute_line_starts(new_text);
        auto point = [](std::vector<uint64_t> const& starts, std::string_view text, uint64_t offset) {
            auto p = point_for_byte(starts, text, offset);
            return TSPoint { p.row, p.column };
        };
        TSInputEdit ts_edit {};
        ts_edit.start_byte = uint32_t(start);
        ts_edit.old_end_byte = uint32_t(old_end);
        ts_edit.new_end_byte = uint32_t(new_end);
        ts_edit.start_point = point(old_starts, old_text, start);
        ts_edit.old_end_point = point(old_starts, old_text, old_end);
        ts_edit.new_end_point = point(new_starts, new_text, new_end);
        ts_tree_edit(m_tree.get(), &ts_edit);
    }
    m_text = std::move(text);
    m_mask = std::move(mask);
    // A new version even when the parse below fails: a background result
    // asked for before this change must not be adopted.
    m_version = new_version();
    auto tree = parse_masked_tree(m_spec->language, *m_text, *m_mask, edit ? m_tree.get() : nullptr, budget);
    if (tree) {
        m_tree = std::move(*tree);
        auto layers = parse_injection_layers(*m_text, *m_spec, m_tree.get(), *m_mask, budget);
        m_layers = std::move(layers.layers);
        m_layers_incomplete = layers.incomplete;
        return LiveSyntaxSyncResult::Reparsed;
    }
    if (!edit)
        return LiveSyntaxSyncResult::Dropped;
    m_layers.clear();
    m_layers_incomplete = true;
    return LiveSyntaxSyncResult::Deferred;
}

LiveSyntaxReparseRequest LiveSyntaxDocument::reparse_request() const
{
    return { m_spec, m_text, m_mask, m_tree, m_version };
}

std::optional<LiveSyntaxReparseResult> live_syntax_reparse(LiveSyntaxReparseRequest request)
{
    auto tree = parse_masked_tree(request.spec->language, *request.text, *request.mask, request.tree.get(), std::nullopt);
    if (!tree)
        return std::nullopt;
    auto layers = parse_injection_layers(*request.text, *request.spec, tree->get(), *request.mask, std::nullopt);
    return LiveSyntaxReparseResult { request.version, std::move(*tree), std::move(layers.layers) };
}

bool LiveSyntaxDocument::adopt_background_tree(uint64_t version, SyntaxTree tree, std::vector<LiveSyntaxLayer> layers)
{
    if (version != m_version)
        return false;
    m_tree = std::move(tree);
    m_layers = std::move(layers);
    m_layers_incomplete = false;
    m_version = new_version();
    return true;
}

LiveSyntaxSnapshot LiveSyntaxDocument::snapshot(LiveSyntaxPaletteMask palette) const
{
    auto inner = std::make_shared<LiveSyntaxSnapshot::Inner>();
    inner->layers = m_layers;
    inner->palette = palette;
    inner->spec = m_spec;
    inner->text = m_text;
    inner->tree = m_tree;
    LiveSyntaxSnapshot snapshot;
    snapshot.m_inner = std::move(inner);
    return snapshot;
}

std::vector<LiveSyntaxSpan> LiveSyntaxSnapshot::highlights_for_byte_range(uint64_t start, uint64_t end) const
{
    std::vector<LiveSyntaxSpan> spans;
    auto const& inner = *m_inner;
    std::string_view text = *inner.text;
    uint64_t n = text.size();
    uint64_t first = std::min(start, n);
    uint64_t last = std::max(first, std::min(end, n));
    if (start >= std::min(end, n))
        return spans;
    for (uint64_t w0 = first; w0 < last;) {
        uint64_t w1 = std::min(last, w0 + live_window_bytes);
        std::vector<LayerCapture> captures;
        collect_layer_captures(inner.tree.get(), *inner.spec, text, w0, w1, 0, {}, captures);
        for (auto const& layer : inner.layers) {
            if (layer.ranges.empty())
                continue;
            uint64_t span_start = layer.ranges.front().first;
            uint64_t span_end = std::max(layer.ranges.back().second, span_start);
            if (span_start < w1 && span_end > w0)
                collect_layer_captures(layer.tree.get(), *layer.spec, text, w0, w1, 1, layer.ranges, captures);
        }
        std::stable_sort(captures.begin(), captures.end(), [](auto const& a, auto const& b) {
            return std::tie(a.start, a.depth, a.order) < std::tie(b.start, b.depth, b.order);
        });
        std::vector<std::pair<uint64_t, SyntaxTokenKind>> open;
        size_t next = 0;
        uint64_t pos = w0;
        while (pos < w1) {
            while (!open.empty() && open.back().first <= pos)
                open.pop_back();
            while (next < captures.size() && captures[next].start <= pos) {
                if (captures[next].end > pos)
                    open.emplace_back(captures[next].end, captures[next].kind);
                ++next;
            }
            // Entries under the top may already be closed; they are popped
            // once they reach the top.
            while (!open.empty() && open.back().first <= pos)
                open.pop_back();
            uint64_t boundary = w1;
            if (next < captures.size())
                boundary = std::min(boundary, captures[next].start);
            if (!open.empty())
                boundary = std::min(boundary, open.back().first);
            if (!open.empty() && inner.palette[size_t(open.back().second)]) {
                auto kind = open.back().second;
                if (!spans.empty() && spans.back().end == pos && spans.back().kind == kind)
                    spans.back().end = boundary;
                else
                    spans.push_back({ pos, boundary, kind });
            }
            pos = std::max(boundary, pos + (boundary == pos ? 1 : 0));
        }
        w0 = w1;
    }
    return spans;
}

}

namespace syntax {

std::optional<SyntaxPair> LiveSyntaxSnapshot::syntax_pair_at(uint64_t offset) const
{
    auto const& inner = *m_inner;
    std::string_view text = *inner.text;
    uint64_t pos = std::min<uint64_t>(offset, text.size());
    TextEqual equal = [&](ByteRange a, ByteRange b) {
        return text.substr(a.first, a.second - a.first) == text.substr(b.first, b.second - b.first);
    };
    for (auto const& layer : inner.layers) {
        auto holding = std::lower_bound(layer.ranges.begin(), layer.ranges.end(), pos,
            [](ByteRange const& range, uint64_t at) { return range.second < at; });
        if (holding != layer.ranges.end() && holding->first <= pos && pos <= holding->second) {
            if (auto pair = syntax_pair_in_tree(layer.tree.get(), pos, equal))
                return pair;
        }
    }
    return syntax_pair_in_tree(inner.tree.get(), pos, equal);
}

}
