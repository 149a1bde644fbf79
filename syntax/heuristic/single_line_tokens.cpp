#include "syntax/heuristic/single_line_tokens.h"

#include "foundation/util/fnv1a.h"
#include "syntax/heuristic/heuristic_highlighter.h"
#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/document_input.h"
#include "syntax/prepared/parser_thread_state.h"
#include "syntax/prepared/query_tokens.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace syntax {

namespace {

using L = DiffSyntaxLanguage;
using K = SyntaxTokenKind;

struct SingleLineSyntaxTokenCacheKey {
    uint64_t text_hash = 0;
    DiffSyntaxLanguage language {};
    bool heuristic_only = false;

    bool operator==(SingleLineSyntaxTokenCacheKey const&) const = default;
};

struct KeyHash {
    size_t operator()(SingleLineSyntaxTokenCacheKey const& key) const
    {
        return key.text_hash ^ (size_t(key.language) << 1) ^ size_t(key.heuristic_only);
    }
};

struct CachedSingleLineSyntaxTokens {
    std::shared_ptr<std::string const> text;
    SyntaxTokenSlice tokens;
};

struct SingleLineSyntaxTokenCache {
    std::deque<SingleLineSyntaxTokenCacheKey> order;
    std::unordered_map<SingleLineSyntaxTokenCacheKey, CachedSingleLineSyntaxTokens, KeyHash> entries;

    void touch_key(SingleLineSyntaxTokenCacheKey const& key)
    {
        if (!order.empty() && order.back() == key)
            return;
        std::erase(order, key);
        order.push_back(key);
    }
};

SingleLineSyntaxTokenCache& line_token_cache()
{
    thread_local SingleLineSyntaxTokenCache cache;
    return cache;
}

std::vector<SyntaxToken> heuristic_tokens(std::string_view line, L language)
{
    std::vector<SyntaxToken> tokens;
    syntax_tokens_for_line_heuristic_into(line, language, tokens);
    return tokens;
}

std::vector<SyntaxToken> markdown_line_tokens(std::string_view line)
{
    size_t e = 0;
    while (e < line.size() && (line[e] == ' ' || line[e] == '\t'))
        ++e;
    auto rest = line.substr(e);
    if (rest.starts_with("```") || rest.starts_with("~~~"))
        return { { 0, line.size(), K::Keyword } };
    if (!rest.empty() && rest[0] == '>')
        return { { e, line.size(), K::Comment } };
    if (!rest.empty() && rest[0] == '#') {
        size_t signs = 0;
        while (signs < rest.size() && signs < 6 && rest[signs] == '#')
            ++signs;
        size_t length = 0;
        if (signs < rest.size() && is_unicode_space_at(rest, signs, length))
            return { { e, line.size(), K::Keyword } };
    }
    std::vector<SyntaxToken> tokens;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] != '`') {
            ++at;
            continue;
        }
        size_t run = 0;
        while (at + run < line.size() && line[at + run] == '`')
            ++run;
        size_t search = at + run;
        std::optional<size_t> close;
        while (search < line.size()) {
            if (line[search] != '`') {
                ++search;
                continue;
            }
            size_t other = 0;
            while (search + other < line.size() && line[search + other] == '`')
                ++other;
            if (other == run) {
                close = search + other;
                break;
            }
            search += other;
        }
        if (!close)
            break;
        tokens.push_back({ at, *close, K::String });
        at = *close;
    }
    return tokens;
}

bool comment_led(std::string_view trimmed, HeuristicCommentConfig const& config)
{
    if (config.line_comment && trimmed.starts_with(*config.line_comment))
        return true;
    if (config.hash_comments && trimmed.starts_with('#'))
        return true;
    if (config.rem_comments) {
        if (trimmed.starts_with('\''))
            return true;
        if (trimmed.size() >= 4 && (trimmed[0] | 0x20) == 'r' && (trimmed[1] | 0x20) == 'e' && (trimmed[2] | 0x20) == 'm'
            && trimmed[3] == ' ')
            return true;
    }
    return false;
}

}

std::vector<SyntaxToken> syntax_tokens_for_line_uncached(std::string_view line, DiffSyntaxLanguage language,
    bool heuristic_only)
{
    if (language == L::Markdown)
        return markdown_line_tokens(line);
    if (heuristic_only || language == L::Yaml || line.size() > single_line_max_cached_bytes)
        return heuristic_tokens(line, language);
    std::string_view trimmed = line;
    size_t length = 0;
    while (!trimmed.empty() && is_unicode_space_at(trimmed, 0, length))
        trimmed.remove_prefix(length);
    if (trimmed.empty() || comment_led(trimmed, heuristic_comment_config(language)))
        return heuristic_tokens(line, language);
    auto const* spec = tree_sitter_highlight_spec(language);
    if (!spec)
        return heuristic_tokens(line, language);
    // The PHP grammar reads a bare line as template text; a prefix makes it code.
    std::string_view prefix = language == L::Php ? "<?php " : "";
    thread_local std::string ts_input;
    ts_input.clear();
    ts_input.append(prefix).append(line).push_back('\n');
    auto* tree = parse_text_on_thread_parser(spec->language, ts_input, nullptr, std::nullopt);
    if (!tree)
        return heuristic_tokens(line, language);
    SyntaxTree owned(tree);
    uint64_t text_hash = hash_byte_string(ts_input, foundation::fnv1a_offset);
    uint64_t document_hash = hash_u64(text_hash, hash_u64(uint8_t(language), foundation::fnv1a_offset));
    uint64_t const starts[] = { 0 };
    auto tokens = collect_document_line_tokens(owned.get(), *spec, ts_input, starts, 0, 1, document_hash, 0);
    if (!tokens.complete || tokens.lines.empty())
        return heuristic_tokens(line, language);
    auto result = std::move(tokens.lines[0]);
    if (!prefix.empty()) {
        std::vector<SyntaxToken> shifted;
        for (auto const& token : result) {
            if (token.start >= prefix.size())
                shifted.push_back({ token.start - prefix.size(), token.end - prefix.size(), token.kind });
        }
        result = std::move(shifted);
    }
    return result;
}

SyntaxTokenSlice syntax_tokens_for_line_shared(std::string_view line, DiffSyntaxLanguage language, bool heuristic_only)
{
    if (line.empty())
        return empty_line_syntax_tokens();
    if (line.size() > single_line_max_cached_bytes)
        return std::make_shared<std::vector<SyntaxToken> const>(syntax_tokens_for_line_uncached(line, language, heuristic_only));
    SingleLineSyntaxTokenCacheKey key { foundation::fnv1a(line), language, heuristic_only };
    {
        auto& cache = line_token_cache();
        auto found = cache.entries.find(key);
        if (found != cache.entries.end()) {
            if (*found->second.text == line) {
                cache.touch_key(key);
                return found->second.tokens;
            }
            cache.entries.erase(found);
            std::erase(cache.order, key);
        }
    }
    auto tokens = std::make_shared<std::vector<SyntaxToken> const>(syntax_tokens_for_line_uncached(line, language, heuristic_only));
    auto& cache = line_token_cache();
    cache.entries.insert_or_assign(key, CachedSingleLineSyntaxTokens { std::make_shared<std::string const>(line), tokens });
    cache.touch_key(key);
    while (cache.entries.size() > single_line_cache_capacity && !cache.order.empty()) {
        cache.entries.erase(cache.order.front());
        cache.order.pop_front();
    }
    return tokens;
}

size_t single_line_cache_size()
{
    return line_token_cache().entries.size();
}

}
