#include "syntax/streamed/streamed_line_highlights.h"

#include "syntax/heuristic/heuristic_highlighter.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

namespace syntax {

namespace {

using L = DiffSyntaxLanguage;
using foundation::file_diff::view_of;

uint64_t saturating_add(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

struct BlockMarkers {
    std::string_view open;
    std::string_view close;
};

enum class BlockKind : uint8_t { AngleBang, ParenStar, DashBracket, SlashStar, AngleHash, BraceDash };

constexpr BlockMarkers BLOCK_MARKERS[] = {
    { "<!--", "-->" },
    { "(*", "*)" },
    { "--[[", "]]" },
    { "/*", "*/" },
    { "<#", "#>" },
    { "{-", "-}" },
};

std::optional<BlockKind> block_kind_of(L language)
{
    switch (language) {
    case L::Html: case L::Vue: case L::Svelte: case L::Jinja: case L::Xml:
        return BlockKind::AngleBang;
    case L::OCaml: case L::OCamlInterface: case L::Ebnf: case L::Pascal: case L::FSharp:
        return BlockKind::ParenStar;
    case L::Lua:
        return BlockKind::DashBracket;
    case L::Hcl: case L::Bicep: case L::Nix: case L::Kotlin: case L::Zig: case L::Groovy: case L::Solidity: case L::Asm:
    case L::Rust: case L::JavaScript: case L::TypeScript: case L::Tsx: case L::Go: case L::C: case L::Cpp:
    case L::ObjectiveC: case L::CSharp: case L::Java: case L::Php: case L::Swift: case L::Dart: case L::Scala:
    case L::Sql:
        return BlockKind::SlashStar;
    case L::PowerShell:
        return BlockKind::AngleHash;
    case L::Haskell:
        return BlockKind::BraceDash;
    default:
        return std::nullopt;
    }
}

struct LineState {
    enum class Kind : uint8_t { Normal, InString, LineComment, BlockComment };
    Kind kind = Kind::Normal;
    char quote = 0;
    bool escaped = false;
    BlockKind block {};

    bool operator==(LineState const&) const = default;
};

struct Checkpoint {
    uint64_t offset = 0;
    LineState state;
};

struct LineStateCache {
    std::vector<Checkpoint> checkpoints { { 0, {} } };
    uint64_t next_checkpoint = streamed_checkpoint_bytes;
    uint64_t scanned_to = 0;
    LineState scanned_state;
};

struct CacheKey {
    L language {};
    uint64_t text_identity = 0;
    uint64_t text_len = 0;

    bool operator==(CacheKey const&) const = default;
};

// A small least-recently-used map with counts; 16 entries are scanned linearly.
struct StreamedLineCache {
    std::deque<std::pair<CacheKey, LineStateCache>> entries; // back = most recent
    StreamedLineCacheCounts counts;

    std::optional<LineStateCache> take(CacheKey const& key)
    {
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (entry->first == key) {
                auto value = std::move(entry->second);
                entries.erase(entry);
                ++counts.hits;
                return value;
            }
        }
        ++counts.misses;
        return std::nullopt;
    }

    void put(CacheKey const& key, LineStateCache value)
    {
        if (entries.size() >= streamed_line_cache_capacity) {
            entries.pop_front();
            ++counts.evictions;
        }
        entries.emplace_back(key, std::move(value));
    }
};

StreamedLineCache& streamed_line_cache()
{
    thread_local StreamedLineCache cache;
    return cache;
}

bool could_start_something(char c, L language, HeuristicCommentConfig const& config, std::optional<BlockKind> block)
{
    if (c == '"' || c == '\'')
        return true;
    if (c == '`' && has_backtick_strings(language))
        return true;
    if (block && c == BLOCK_MARKERS[size_t(*block)].open.front())
        return true;
    if (config.line_comment && c == config.line_comment->front())
        return true;
    if (c == '#' && config.hash_comments)
        return true;
    if (c == '-' && config.double_dash_comments)
        return true;
    if ((c == 'r' || c == 'R' || c == '\'') && config.rem_comments)
        return true;
    return false;
}

// Runs the state machine over bytes[0 .. limit) (bytes beyond `limit`, up to
// bytes.size(), are lookahead for markers), starting at absolute offset
// `base`; answers the relative position reached.
size_t scan(std::string_view bytes, size_t limit, uint64_t base, L language, LineStateCache& cache)
{
    auto config = heuristic_comment_config(language);
    auto block = block_kind_of(language);
    auto& state = cache.scanned_state;
    // After advancing to p (relative), record the due checkpoints; a marker
    // being consumed from `marker_start` pushes a checkpoint inside it to its end.
    auto advanced = [&](size_t p, std::optional<size_t> marker_start = std::nullopt) {
        uint64_t absolute = base + p;
        while (cache.next_checkpoint <= absolute) {
            if (marker_start && cache.next_checkpoint > base + *marker_start && cache.next_checkpoint < absolute)
                cache.next_checkpoint = absolute;
            cache.checkpoints.push_back({ cache.next_checkpoint, state });
            cache.next_checkpoint = saturating_add(cache.next_checkpoint, streamed_checkpoint_bytes);
        }
    };
    size_t at = 0;
    // Passes over the bytes up to the first one `stop` accepts (a body in one state).
    auto skip_until = [&](auto stop) {
        size_t next = at;
        while (next < limit && !stop(bytes[next]))
            ++next;
        if (next > at) {
            at = next;
            advanced(at);
        }
    };
    while (at < limit) {
        switch (state.kind) {
        case LineState::Kind::Normal: {
            size_t before = at;
            skip_until([&](char c) { return could_start_something(c, language, config, block); });
            if (at > before)
                continue;
            char c = bytes[at];
            if (block && bytes.substr(at).starts_with(BLOCK_MARKERS[size_t(*block)].open)) {
                state = { LineState::Kind::BlockComment, 0, false, *block };
                size_t start = at;
                at += BLOCK_MARKERS[size_t(*block)].open.size();
                advanced(at, start);
                continue;
            }
            if (auto [starts, length] = line_comment_start_len(bytes, at, config); starts) {
                state = { LineState::Kind::LineComment, 0, false, {} };
                size_t start = at;
                at += length;
                advanced(at, length >= 2 ? std::optional<size_t>(start) : std::nullopt);
                continue;
            }
            bool opens = c == '"' || (c == '`' && has_backtick_strings(language))
                || (c == '\'' && (at == 0 ? !apostrophe_is_word_character(language) : apostrophe_opens_string(language, bytes, at)));
            if (c == '\'' && at == 0)
                opens = apostrophe_opens_string(language, bytes, 0);
            if (opens)
                state = { LineState::Kind::InString, c, false, {} };
            ++at;
            advanced(at);
            break;
        }
        case LineState::Kind::InString: {
            if (state.escaped) {
                state.escaped = false;
                ++at;
                advanced(at);
                break;
            }
            skip_until([&](char c) { return c == state.quote || c == '\\'; });
            if (at >= limit)
                break;
            if (bytes[at] == '\\')
                state.escaped = true;
            else
                state = {};
            ++at;
            advanced(at);
            break;
        }
        case LineState::Kind::LineComment:
            at = limit;
            advanced(at);
            break;
        case LineState::Kind::BlockComment: {
            auto close = BLOCK_MARKERS[size_t(state.block)].close;
            skip_until([&](char c) { return c == close.front(); });
            if (at >= limit)
                break;
            if (bytes.substr(at).starts_with(close)) {
                size_t start = at;
                state = {};
                at += close.size();
                advanced(at, start);
            } else {
                ++at;
                advanced(at);
            }
            break;
        }
        }
    }
    return at;
}

}

StreamedLineCacheCounts streamed_line_cache_counts()
{
    auto counts = streamed_line_cache().counts;
    counts.entries = streamed_line_cache().entries.size();
    return counts;
}

std::optional<std::vector<SyntaxToken>> streamed_line_slice_tokens(foundation::file_diff::FileDiffLineText const& text,
    DiffSyntaxLanguage language, ByteWindow requested, ByteWindow resolved)
{
    uint64_t length = text.length();
    uint64_t t = std::min(requested.first, length);
    uint64_t s = std::min(resolved.first, length);
    uint64_t e = std::min(resolved.second, length);
    std::vector<SyntaxToken> tokens;
    if (requested.first >= std::min(requested.second, length) || s >= e)
        return tokens;
    CacheKey key { language, text.identity_hash_without_loading(), length };
    auto& cache = streamed_line_cache();
    auto entry = cache.take(key).value_or(LineStateCache {});
    bool failed = false;
    while (entry.scanned_to < t) {
        uint64_t chunk_end = std::min(saturating_add(entry.scanned_to, streamed_scan_chunk_bytes), t);
        auto bytes = text.slice_bytes(entry.scanned_to, std::min(saturating_add(chunk_end, 4), length));
        if (!bytes || view_of(*bytes).size() < chunk_end - entry.scanned_to) {
            failed = true;
            break;
        }
        auto view = view_of(*bytes);
        size_t reached = scan(view, size_t(chunk_end - entry.scanned_to), entry.scanned_to, language, entry);
        entry.scanned_to = std::max(chunk_end, entry.scanned_to + reached);
    }
    Checkpoint restart;
    for (auto checkpoint = entry.checkpoints.rbegin(); checkpoint != entry.checkpoints.rend(); ++checkpoint) {
        if (checkpoint->offset <= s) {
            restart = *checkpoint;
            break;
        }
    }
    cache.put(key, std::move(entry));
    if (failed)
        return std::nullopt;
    auto window = text.slice_text_resolved(restart.offset, e);
    if (!window)
        return std::nullopt;
    std::string_view body = view_of(window->text);
    uint64_t a = window->start;
    auto clip_push = [&](uint64_t start, uint64_t end, SyntaxTokenKind kind) {
        start = std::max(start, s);
        end = std::min(end, e);
        if (start < end)
            tokens.push_back({ start - s, end - s, kind });
    };
    size_t carried = 0;
    bool normal_after = true;
    switch (restart.state.kind) {
    case LineState::Kind::Normal:
        break;
    case LineState::Kind::LineComment:
        carried = body.size();
        normal_after = false;
        clip_push(a, a + carried, SyntaxTokenKind::Comment);
        break;
    case LineState::Kind::BlockComment: {
        auto close = BLOCK_MARKERS[size_t(restart.state.block)].close;
        auto found = body.find(close);
        carried = found == std::string_view::npos ? body.size() : found + close.size();
        normal_after = found != std::string_view::npos;
        clip_push(a, a + carried, SyntaxTokenKind::Comment);
        break;
    }
    case LineState::Kind::InString: {
        bool escaped = restart.state.escaped;
        normal_after = false;
        carried = body.size();
        for (size_t i = 0; i < body.size(); ++i) {
            if (escaped) {
                escaped = false;
            } else if (body[i] == '\\') {
                escaped = true;
            } else if (body[i] == restart.state.quote) {
                carried = i + 1;
                normal_after = true;
                break;
            }
        }
        clip_push(a, a + carried, SyntaxTokenKind::String);
        break;
    }
    }
    if (normal_after && carried < body.size()) {
        std::vector<SyntaxToken> rest;
        syntax_tokens_for_line_heuristic_into(body.substr(carried), language, rest);
        uint64_t offset = a + carried;
        for (auto const& token : rest)
            clip_push(offset + token.start, offset + token.end, token.kind);
    }
    return tokens;
}

std::optional<std::vector<SyntaxHighlightRun>> syntax_highlights_for_streamed_line_slice_heuristic(
    SyntaxHighlightPalette const& palette, foundation::file_diff::FileDiffLineText const& text,
    DiffSyntaxLanguage language, ByteWindow requested, ByteWindow resolved)
{
    auto tokens = streamed_line_slice_tokens(text, language, requested, resolved);
    if (!tokens)
        return std::nullopt;
    std::vector<SyntaxHighlightRun> runs;
    runs.reserve(tokens->size());
    uint64_t length = resolved.second > resolved.first ? resolved.second - resolved.first : 0;
    prepared_document_line_highlights_from_tokens_into(palette, length, *tokens, runs);
    return runs;
}

}
