#pragma once

// Each thread's cache of prepared documents (at most 8, least recently used
// evicted) with their line-token chunks, and the process-wide seed store (at
// most 64) through which documents and chunks prepared on one thread reach
// the others. Chunks of 64 lines are built on demand: at once on the calling
// thread, or by the chunk worker thread "quillmere-syntax-chunks", whose
// results the requesting thread collects later.

#include "syntax/prepared/document_parse.h"

#include <deque>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace syntax {

struct PreparedSyntaxSourceIdentity {
    uintptr_t text_address = 0;
    size_t text_len = 0;
    size_t line_count = 0;
    DiffSyntaxLanguage language {};

    bool operator==(PreparedSyntaxSourceIdentity const&) const = default;
};

struct PreparedSyntaxSourceIdentityHash {
    size_t operator()(PreparedSyntaxSourceIdentity const& identity) const
    {
        return identity.text_address ^ (identity.text_len << 1) ^ (identity.line_count << 7) ^ uint8_t(identity.language);
    }
};

PreparedSyntaxSourceIdentity source_identity_of(PreparedSyntaxTreeState const& state);

struct PreparedSyntaxChunkKey {
    size_t chunk_index = 0;
    PreparedSyntaxCacheKey key;

    bool operator==(PreparedSyntaxChunkKey const&) const = default;
};

struct PreparedSyntaxChunkKeyHash {
    size_t operator()(PreparedSyntaxChunkKey const& chunk) const
    {
        return PreparedSyntaxCacheKeyHash {}(chunk.key) ^ (chunk.chunk_index * 0x9E3779B97F4A7C15ULL);
    }
};

struct TreesitterCachedDocument {
    std::optional<PreparedSyntaxTreeState> tree_state;
    std::map<size_t, LineTokenChunk> line_token_chunks;
    size_t line_count = 0;
    size_t retained_bytes = 0;
};

/// 16 bytes a line and 24 a token, saturating.
size_t retained_bytes_of_chunks(std::map<size_t, LineTokenChunk> const& chunks);

struct LinePending { };
struct LineAbsent { };
using LineTokensOutcome = std::variant<LineAbsent, LinePending, SyntaxTokenSlice>;

enum class SeedMerge : uint8_t { Unchanged = 0, Created = 1, Updated = 2 };

class TreesitterDocumentCache {
public:
    static constexpr size_t capacity = 8;

    ~TreesitterDocumentCache();

    void insert_document_with_mode(PreparedSyntaxCacheKey const& key, TreesitterCachedDocument document);
    void evict_if_needed();
    void touch_key(PreparedSyntaxCacheKey const& key);
    std::optional<PreparedSyntaxTreeState> tree_state(PreparedSyntaxCacheKey const& key);
    std::optional<PreparedSyntaxDocumentData> prepared_document_data(PreparedSyntaxCacheKey const& key, size_t line_count);
    SeedMerge merge_document_from_shared_seed(PreparedSyntaxCacheKey const& key);
    void remove_pending_chunk_request(PreparedSyntaxChunkKey const& chunk);

    LineTokensOutcome request_line_tokens_with_context(PreparedSyntaxCacheKey const& key, size_t line, bool build_synchronously);
    SyntaxTokenSlice extract_line_from_chunk(PreparedSyntaxCacheKey const& key, size_t line, size_t chunk_index) const;
    void build_chunk_sync_and_insert(PreparedSyntaxCacheKey const& key, size_t chunk_index,
        PreparedSyntaxTreeState const& tree_state, size_t line_count);
    bool queue_chunk_build_request_nonblocking(PreparedSyntaxChunkKey const& chunk, size_t line_count,
        std::thread::id requester, std::shared_ptr<PreparedSyntaxTreeState const> const& tree_state);
    void prefetch_adjacent_chunk_builds_nonblocking(PreparedSyntaxCacheKey const& key, size_t line_count,
        size_t chunk_index, std::thread::id requester, std::shared_ptr<PreparedSyntaxTreeState const> const& tree_state);
    /// Applies finished chunk builds of this thread for `key` (any document
    /// when the key's language is none); the number applied.
    size_t drain_completed_chunk_builds_matching(PreparedSyntaxCacheKey const& key);

    /// The key a buffer was prepared under, when that document is still held.
    std::optional<PreparedSyntaxCacheKey> key_for_source(PreparedSyntaxSourceIdentity const& identity);

    bool contains(PreparedSyntaxCacheKey const& key) const { return m_documents.contains(key); }
    TreesitterCachedDocument const* document(PreparedSyntaxCacheKey const& key) const;
    bool has_pending_chunk_requests(PreparedSyntaxCacheKey const& key) const { return m_pending_chunk_counts.contains(key); }
    bool has_any_pending_chunk_requests() const { return !m_pending_chunk_requests.empty(); }
    bool is_chunk_pending(PreparedSyntaxChunkKey const& chunk) const { return m_pending_chunk_requests.contains(chunk); }
    std::deque<PreparedSyntaxCacheKey> const& lru() const { return m_lru; }

private:
    void remove_source_identity_mapping(PreparedSyntaxCacheKey const& key, TreesitterCachedDocument const& document);
    void map_source_identity(PreparedSyntaxCacheKey const& key, TreesitterCachedDocument const& document);
    void release(TreesitterCachedDocument document);

    std::deque<PreparedSyntaxCacheKey> m_lru;
    std::unordered_map<PreparedSyntaxCacheKey, TreesitterCachedDocument, PreparedSyntaxCacheKeyHash> m_documents;
    std::unordered_map<PreparedSyntaxSourceIdentity, PreparedSyntaxCacheKey, PreparedSyntaxSourceIdentityHash> m_source_identities;
    std::unordered_set<PreparedSyntaxChunkKey, PreparedSyntaxChunkKeyHash> m_pending_chunk_requests;
    std::unordered_map<PreparedSyntaxCacheKey, size_t, PreparedSyntaxCacheKeyHash> m_pending_chunk_counts;
};

/// This thread's cache.
TreesitterDocumentCache& treesitter_document_cache();

/// Adds a chunk unless present (the first stored wins); no lines gives a
/// placeholder of empty lines.
void insert_line_token_chunk(TreesitterCachedDocument& document, size_t chunk_index, std::optional<LineTokenChunk> lines);

void store_shared_prepared_document_seed(PreparedSyntaxDocumentData const& data);
void merge_shared_prepared_document_chunk(PreparedSyntaxCacheKey const& key, size_t chunk_index, std::optional<LineTokenChunk> lines);
size_t shared_seed_count();

struct BuiltChunk {
    std::optional<LineTokenChunk> lines;
    uint64_t build_millis = 0;
};
BuiltChunk build_line_token_chunk_for_state(PreparedSyntaxTreeState const& tree_state, size_t line_count, size_t chunk_index);

/// Copies the old document's chunks before the first dirty one into `chunks`;
/// the old document's boundary byte for injections when it had a tree state.
std::optional<uint64_t> carry_over_chunks_before_edit(PreparedSyntaxCacheKey const& old_key, size_t first_dirty_chunk,
    std::map<size_t, LineTokenChunk>& chunks);

struct LineRangeTokens {
    bool handled = false;
    size_t ready_lines = 0;
    size_t token_count = 0;
};
/// Tokens of lines [first, end) in one call; a pending line gets no slice.
LineRangeTokens request_syntax_tokens_for_prepared_document_line_range_into(PreparedSyntaxCacheKey const& key,
    size_t first, size_t end, std::vector<std::optional<SyntaxTokenSlice>>& output);

}
