#include "syntax/prepared/injections.h"

#include "foundation/util/text_utils.h"
#include "syntax/prepared/document_parse.h"
#include "syntax/prepared/parser_thread_state.h"
#include "syntax/prepared/query_tokens.h"

#include <algorithm>
#include <tree_sitter/api.h>
#include <unordered_map>

namespace syntax {

namespace {

struct InjectionMatchHash {
    size_t operator()(TreesitterInjectionMatch const& match) const
    {
        uint64_t hash = hash_u64(match.document_hash, 0xcbf29ce484222325ULL);
        hash = hash_u64(uint8_t(match.language), hash);
        hash = hash_u64(match.content_start, hash);
        hash = hash_u64(match.content_end, hash);
        return hash_u64(match.content_hash, hash);
    }
};

struct InjectionCache {
    std::unordered_map<TreesitterInjectionMatch, CachedInjection, InjectionMatchHash> entries;
    uint64_t access_counter = 0;
};

InjectionCache& injection_cache()
{
    thread_local InjectionCache cache;
    return cache;
}

void evict_injection_cache_if_full(InjectionCache& cache)
{
    if (cache.entries.size() < injection_cache_capacity)
        return;
    std::vector<std::pair<uint64_t, TreesitterInjectionMatch>> by_use;
    for (auto const& [key, entry] : cache.entries)
        by_use.emplace_back(entry.last_used, key);
    std::sort(by_use.begin(), by_use.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    for (size_t i = 0; i < by_use.size() / 2; ++i)
        cache.entries.erase(by_use[i].second);
}

std::optional<uint32_t> capture_index_named(TSQuery const* query, std::string_view name)
{
    for (uint32_t i = 0; i < ts_query_capture_count(query); ++i) {
        uint32_t length = 0;
        char const* capture = ts_query_capture_name_for_id(query, i, &length);
        if (std::string_view(capture, length) == name)
            return i;
    }
    return std::nullopt;
}

std::optional<DiffSyntaxLanguage> language_of_captured_node(TSQueryMatch const& match, uint32_t capture,
    std::string_view text)
{
    std::optional<TSNode> last;
    for (uint16_t i = 0; i < match.capture_count; ++i) {
        if (match.captures[i].index == capture)
            last = match.captures[i].node;
    }
    if (!last)
        return std::nullopt;
    auto name = node_text(ts_node_start_byte(*last), ts_node_end_byte(*last), text);
    if (name.empty() || !foundation::text_utils::is_utf8(name))
        return std::nullopt;
    return injection_language_from_name(name);
}

std::vector<std::pair<uint64_t, uint64_t>> merge_ranges(std::vector<std::pair<uint64_t, uint64_t>> ranges)
{
    std::erase_if(ranges, [](auto const& range) { return range.first >= range.second; });
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<uint64_t, uint64_t>> merged;
    for (auto const& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    return merged;
}

// Removes the parts of a line's tokens that lie inside sorted, merged ranges.
void subtract_relative_ranges_from_line_tokens(std::vector<SyntaxToken>& tokens,
    std::vector<std::pair<uint64_t, uint64_t>> const& ranges)
{
    if (ranges.empty())
        return;
    std::vector<SyntaxToken> kept;
    for (auto const& token : tokens) {
        uint64_t at = token.start;
        for (auto const& [start, end] : ranges) {
            if (end <= at || start >= token.end)
                continue;
            if (start > at)
                kept.push_back({ at, start, token.kind });
            at = std::max(at, end);
        }
        if (at < token.end)
            kept.push_back({ at, token.end, token.kind });
    }
    tokens = std::move(kept);
}

uint64_t saturating_add(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}

std::optional<std::pair<uint64_t, uint64_t>> normalized_injection_content_byte_range(TSNode node, uint64_t text_length)
{
    uint64_t start = ts_node_start_byte(node);
    uint64_t end = std::min<uint64_t>(ts_node_end_byte(node), text_length);
    if (start >= end)
        return std::nullopt;
    std::string_view kind = ts_node_type(node);
    uint32_t named = ts_node_named_child_count(node);
    if ((kind == "string" || kind == "template_string") && named > 0) {
        std::optional<std::pair<uint64_t, uint64_t>> united;
        for (uint32_t i = 0; i < named; ++i) {
            TSNode child = ts_node_named_child(node, i);
            std::string_view child_kind = ts_node_type(child);
            if (child_kind != "string_content" && child_kind != "string_fragment" && child_kind != "escape_sequence")
                return std::make_pair(start, end);
            uint64_t child_start = ts_node_start_byte(child);
            uint64_t child_end = std::min<uint64_t>(ts_node_end_byte(child), text_length);
            if (child_start >= child_end)
                return std::nullopt;
            if (!united)
                united = std::make_pair(child_start, child_end);
            else
                united = std::make_pair(std::min(united->first, child_start), std::max(united->second, child_end));
        }
        if (united && united->first < united->second)
            return united;
    }
    return std::make_pair(start, end);
}

std::vector<CombinedInjectionGroup> combined_injection_groups_in_apply_order(
    std::map<std::pair<DiffSyntaxLanguage, uint32_t>, std::vector<std::pair<uint64_t, uint64_t>>> groups)
{
    // The map is ordered by (language, pattern): the apply order.
    std::vector<CombinedInjectionGroup> ordered;
    for (auto& [key, ranges] : groups) {
        auto merged = merge_ranges(std::move(ranges));
        if (!merged.empty())
            ordered.push_back({ std::move(merged), key.first });
    }
    return ordered;
}

InjectionMatches collect_treesitter_injection_matches_for_line_window_at(TSTree* tree,
    TreesitterHighlightSpec const& spec, std::string_view text, std::span<uint64_t const> line_starts,
    size_t first_line, size_t end_line, uint64_t document_hash, uint64_t base_offset)
{
    InjectionMatches result;
    if (!spec.injection_query)
        return result;
    auto const& injections = *spec.injection_query;
    auto content_capture = capture_index_named(injections.query, "injection.content");
    if (!content_capture)
        return result;
    auto language_capture = capture_index_named(injections.query, "injection.language");
    auto plain_language_capture = capture_index_named(injections.query, "language");
    std::map<std::pair<DiffSyntaxLanguage, uint32_t>, std::vector<std::pair<uint64_t, uint64_t>>> groups;
    auto& state = parser_thread_state();
    TSNode root = ts_tree_root_node(tree);
    for (auto const& pass : treesitter_document_query_passes_for_line_window(line_starts, text.size(), first_line, end_line)) {
        auto* cursor = state.cursor;
        configure_cursor_for_pass(cursor, pass, text.size());
        ts_query_cursor_exec(cursor, injections.query, root);
        TSQueryMatch match;
        while (ts_query_cursor_next_match(cursor, &match)) {
            if (!query_match_passes_predicates(injections, match, text))
                continue;
            std::optional<DiffSyntaxLanguage> language;
            for (auto const& property : injections.properties[match.pattern_index]) {
                if (property.key != "injection.language" && property.key != "language")
                    continue;
                if (property.value)
                    language = injection_language_from_name(*property.value);
                if (!language && property.capture)
                    language = language_of_captured_node(match, *property.capture, text);
                if (language)
                    break;
            }
            if (!language && language_capture)
                language = language_of_captured_node(match, *language_capture, text);
            if (!language && plain_language_capture)
                language = language_of_captured_node(match, *plain_language_capture, text);
            if (!language)
                continue;
            bool combined = match.pattern_index < spec.injection_pattern_combined.size()
                && spec.injection_pattern_combined[match.pattern_index];
            for (uint16_t i = 0; i < match.capture_count; ++i) {
                if (match.captures[i].index != *content_capture)
                    continue;
                if (!node_inside_pass(pass, ts_node_start_byte(match.captures[i].node),
                        ts_node_end_byte(match.captures[i].node)))
                    continue;
                auto range = normalized_injection_content_byte_range(match.captures[i].node, text.size());
                if (!range)
                    continue;
                if (combined) {
                    groups[{ *language, match.pattern_index }].push_back(*range);
                    continue;
                }
                TreesitterInjectionMatch found {
                    document_hash,
                    *language,
                    saturating_add(base_offset, range->first),
                    saturating_add(base_offset, range->second),
                    hash_byte_string(text.substr(range->first, range->second - range->first), 0xcbf29ce484222325ULL),
                };
                if (std::find(result.single.begin(), result.single.end(), found) == result.single.end())
                    result.single.push_back(found);
            }
        }
        if (spec.has_combined_injections && ts_query_cursor_did_exceed_match_limit(cursor))
            result.match_limit_exceeded = true;
    }
    std::stable_sort(result.single.begin(), result.single.end(), [](auto const& a, auto const& b) {
        return std::tie(a.content_start, a.content_end) < std::tie(b.content_start, b.content_end);
    });
    result.combined = combined_injection_groups_in_apply_order(std::move(groups));
    return result;
}

bool ensure_injection_cached(TreesitterInjectionMatch const& match, uint64_t base_offset, std::string_view text,
    std::span<uint64_t const> line_starts)
{
    {
        auto& cache = injection_cache();
        auto found = cache.entries.find(match);
        if (found != cache.entries.end()) {
            found->second.last_used = ++cache.access_counter;
            return true;
        }
    }
    if (match.content_start < base_offset || match.content_end < base_offset)
        return false;
    uint64_t start = match.content_start - base_offset;
    uint64_t end = std::min<uint64_t>(text.size(), match.content_end - base_offset);
    if (start >= end)
        return false;
    auto content = text.substr(start, end - start);
    if (!foundation::text_utils::is_utf8(content))
        return false;
    auto input = treesitter_document_input_from_text(content);
    auto const* spec = tree_sitter_highlight_spec(match.language);
    if (input.line_count() == 0 || !spec)
        return false;
    auto tree = with_ts_parser_parse_result(spec->language, input);
    if (!tree)
        return false;
    // Not holding the cache: the injected text may have injections of its own.
    auto tokens = collect_document_line_tokens(tree->get(), *spec, *input.text, *input.line_starts, 0,
        input.line_count(), match.document_hash, match.content_start);
    CachedInjection entry;
    entry.line_tokens = std::move(tokens.lines);
    entry.line_starts = *input.line_starts;
    entry.tree = std::move(*tree);
    entry.host_line = line_ix_for_byte(line_starts, start);
    auto& cache = injection_cache();
    entry.last_used = ++cache.access_counter;
    evict_injection_cache_if_full(cache);
    cache.entries.insert_or_assign(match, std::move(entry));
    return true;
}

std::optional<SyntaxTree> cached_injection_tree(TreesitterInjectionMatch const& match)
{
    auto& cache = injection_cache();
    auto found = cache.entries.find(match);
    if (found == cache.entries.end())
        return std::nullopt;
    return found->second.tree;
}

size_t injection_cache_size()
{
    return injection_cache().entries.size();
}

void subtract_absolute_range_from_document_tokens(std::span<uint64_t const> line_starts, std::string_view text,
    size_t first_line, std::vector<std::vector<SyntaxToken>>& lines, std::pair<uint64_t, uint64_t> range)
{
    if (range.first >= range.second || lines.empty())
        return;
    size_t last_window_line = first_line + lines.size() - 1;
    size_t from = std::max(line_ix_for_byte(line_starts, range.first), first_line);
    size_t to = std::min(line_ix_for_byte(line_starts, range.second - 1), last_window_line);
    for (size_t line = from; line <= to; ++line) {
        uint64_t line_start = line_starts[line];
        uint64_t start = std::max(range.first, line_start);
        uint64_t end = std::min(range.second, line_content_end(line_starts, text, line));
        if (start >= end)
            continue;
        subtract_relative_ranges_from_line_tokens(lines[line - first_line], { { start - line_start, end - line_start } });
    }
}

void apply_injections_to_window(TSTree* tree, TreesitterHighlightSpec const& spec, std::string_view text,
    std::span<uint64_t const> line_starts, size_t first_line, size_t end_line, uint64_t document_hash,
    uint64_t base_offset, std::vector<std::vector<SyntaxToken>>& lines)
{
    auto matches = collect_treesitter_injection_matches_for_line_window_at(tree, spec, text, line_starts, first_line,
        end_line, document_hash, base_offset);
    for (auto const& match : matches.single) {
        if (match.content_start < base_offset)
            continue;
        if (!ensure_injection_cached(match, base_offset, text, line_starts))
            continue;
        auto& cache = injection_cache();
        auto found = cache.entries.find(match);
        if (found == cache.entries.end())
            continue;
        auto const& entry = found->second;
        uint64_t relative_start = match.content_start - base_offset;
        std::map<size_t, std::vector<SyntaxToken>> injected;
        for (size_t k = 0; k < entry.line_tokens.size(); ++k) {
            size_t host_line = entry.host_line + k;
            if (host_line < first_line || host_line >= end_line || host_line >= line_starts.size())
                continue;
            uint64_t host_start = line_starts[host_line];
            uint64_t content_length = line_content_end(line_starts, text, host_line) - host_start;
            uint64_t absolute = entry.line_starts[k] + relative_start;
            uint64_t shift = absolute > host_start ? absolute - host_start : 0;
            for (auto const& token : entry.line_tokens[k]) {
                uint64_t start = token.start + shift;
                uint64_t end = std::min(token.end + shift, content_length);
                if (start < end)
                    injected[host_line].push_back({ start, end, token.kind });
            }
        }
        for (auto& [host_line, tokens] : injected) {
            std::vector<std::pair<uint64_t, uint64_t>> covered;
            for (auto const& token : tokens)
                covered.emplace_back(token.start, token.end);
            auto& host = lines[host_line - first_line];
            subtract_relative_ranges_from_line_tokens(host, merge_ranges(std::move(covered)));
            host.insert(host.end(), tokens.begin(), tokens.end());
        }
    }
    if (matches.match_limit_exceeded)
        return;
    uint64_t window_start = line_starts[first_line];
    uint64_t window_end = end_line < line_starts.size() ? line_starts[end_line] : text.size();
    uint64_t widened_start = window_start > 4096 ? window_start - 4096 : 0;
    uint64_t widened_end = std::min<uint64_t>(text.size(), window_end + 4096);
    auto& state = parser_thread_state();
    for (auto const& group : matches.combined) {
        auto const* group_spec = tree_sitter_highlight_spec(group.language);
        if (!group_spec)
            continue;
        std::vector<std::pair<uint64_t, uint64_t>> clipped;
        uint64_t total = 0;
        for (auto const& [start, end] : group.ranges) {
            uint64_t s = std::max(start, widened_start);
            uint64_t e = std::min(end, widened_end);
            if (s < e) {
                clipped.emplace_back(s, e);
                total += e - s;
            }
        }
        if (clipped.empty() || clipped.size() > 16'384 || total > 0x20000)
            continue;
        std::vector<TSRange> ranges;
        for (auto const& [start, end] : clipped) {
            auto start_point = point_for_byte(line_starts, text, start);
            auto end_point = point_for_byte(line_starts, text, end);
            ranges.push_back({ { start_point.row, start_point.column }, { end_point.row, end_point.column },
                uint32_t(start), uint32_t(end) });
        }
        if (!prepare_parser_language(state, group_spec->language))
            continue;
        if (!ts_parser_set_included_ranges(state.parser, ranges.data(), uint32_t(ranges.size()))) {
            ts_parser_set_included_ranges(state.parser, nullptr, 0);
            state.requires_language_reset = true;
            continue;
        }
        TSTree* parsed = ts_parser_parse_string(state.parser, nullptr, text.data(), uint32_t(text.size()));
        ts_parser_set_included_ranges(state.parser, nullptr, 0);
        if (!parsed) {
            state.requires_language_reset = true;
            continue;
        }
        SyntaxTree group_tree(parsed);
        auto tokens = collect_document_line_tokens(group_tree.get(), *group_spec, text, line_starts, first_line,
            end_line, document_hash, base_offset);
        if (tokens.lines.size() != lines.size())
            continue;
        uint64_t at = window_start;
        for (auto const& [start, end] : clipped) {
            if (start > at && at < window_end)
                subtract_absolute_range_from_document_tokens(line_starts, text, first_line, tokens.lines,
                    { at, std::min(start, window_end) });
            at = std::max(at, end);
        }
        if (at < window_end)
            subtract_absolute_range_from_document_tokens(line_starts, text, first_line, tokens.lines, { at, window_end });
        for (auto const& range : clipped)
            subtract_absolute_range_from_document_tokens(line_starts, text, first_line, lines, range);
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i].insert(lines[i].end(), tokens.lines[i].begin(), tokens.lines[i].end());
    }
}

void rekey_injections_before_edit(uint64_t old_hash, uint64_t new_hash, uint64_t boundary)
{
    auto& cache = injection_cache();
    std::vector<TreesitterInjectionMatch> movable;
    for (auto const& [key, entry] : cache.entries) {
        if (key.document_hash == old_hash && key.content_end <= boundary)
            movable.push_back(key);
    }
    for (auto const& key : movable) {
        auto moved_key = key;
        moved_key.document_hash = new_hash;
        if (cache.entries.contains(moved_key))
            continue;
        auto node = cache.entries.extract(key);
        evict_injection_cache_if_full(cache);
        node.mapped().last_used = ++cache.access_counter;
        node.key() = moved_key;
        cache.entries.insert(std::move(node));
    }
    std::erase_if(cache.entries, [&](auto const& item) { return item.first.document_hash == old_hash; });
}

}
