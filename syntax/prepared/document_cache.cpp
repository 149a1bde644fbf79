#include "syntax/prepared/document_cache.h"

#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/drop_queue.h"
#include "syntax/prepared/query_tokens.h"
#include "syntax/prepared/unbounded_channel.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>

namespace syntax {

namespace {

size_t saturating_add(size_t a, size_t b)
{
    size_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<size_t>::max() : sum;
}

size_t chunk_retained_bytes(LineTokenChunk const& chunk)
{
    size_t bytes = 0;
    for (auto const& line : chunk)
        bytes = saturating_add(bytes, saturating_add(16, 24 * (line ? line->size() : 0)));
    return bytes;
}

LineTokenChunk placeholder_chunk(size_t line_count, size_t chunk_index)
{
    size_t start = 0;
    size_t end = 0;
    if (__builtin_mul_overflow(chunk_index, lines_per_chunk, &start) || start >= line_count)
        return {};
    end = std::min(line_count, saturating_add(start, lines_per_chunk));
    return LineTokenChunk(end - start, empty_line_syntax_tokens());
}

SyntaxCacheDropPayload into_drop_payload(TreesitterCachedDocument document)
{
    // The tree and the text shares go now, on this thread.
    document.tree_state.reset();
    SyntaxCacheDropPayload payload;
    payload.retained_bytes = document.retained_bytes;
    for (auto& [index, chunk] : document.line_token_chunks) {
        for (auto& line : chunk)
            payload.lines.push_back(std::move(line));
    }
    return payload;
}

// The process-wide seed store; its lock is the innermost of all.
struct SeedStore {
    std::mutex mutex;
    std::unordered_map<PreparedSyntaxCacheKey, PreparedSyntaxDocumentData, PreparedSyntaxCacheKeyHash> seeds;
};

SeedStore& shared_prepared_document_seed_store()
{
    static SeedStore store;
    return store;
}

constexpr size_t seed_capacity = 64;

PreparedSyntaxDocumentData copy_of(PreparedSyntaxDocumentData const& data)
{
    PreparedSyntaxDocumentData copy;
    copy.tree_state = data.tree_state;
    copy.key = data.key;
    copy.line_token_chunks = data.line_token_chunks;
    copy.line_count = data.line_count;
    return copy;
}

// The chunk worker "quillmere-syntax-chunks".
struct PreparedSyntaxChunkBuildRequest {
    size_t line_count = 0;
    std::thread::id requester;
    std::shared_ptr<PreparedSyntaxTreeState const> tree_state;
    PreparedSyntaxChunkKey chunk;
};

struct PreparedSyntaxChunkBuildResult {
    std::optional<LineTokenChunk> lines;
    PreparedSyntaxChunkKey chunk;
    std::thread::id requester;
    uint64_t build_millis = 0;
};

struct PreparedSyntaxChunkWorker {
    UnboundedChannel<PreparedSyntaxChunkBuildRequest>* requests = nullptr;
    UnboundedChannel<PreparedSyntaxChunkBuildResult> results;
    std::mutex completed_mutex;
    std::deque<PreparedSyntaxChunkBuildResult> completed;
};

PreparedSyntaxChunkWorker* syntax_chunk_worker()
{
    static PreparedSyntaxChunkWorker* const worker = []() -> PreparedSyntaxChunkWorker* {
        auto* created = new PreparedSyntaxChunkWorker();
        created->requests = start_channel_thread<PreparedSyntaxChunkBuildRequest>("syntax-chunks",
            [created](PreparedSyntaxChunkBuildRequest request) {
                auto built = build_line_token_chunk_for_state(*request.tree_state, request.line_count,
                    request.chunk.chunk_index);
                created->results.send({ std::move(built.lines), request.chunk, request.requester, built.build_millis });
            });
        if (!created->requests) {
            delete created;
            return nullptr;
        }
        return created;
    }();
    return worker;
}

}

PreparedSyntaxSourceIdentity source_identity_of(PreparedSyntaxTreeState const& state)
{
    return { reinterpret_cast<uintptr_t>(state.text->data()), state.text->size(), state.line_starts->size(), state.language };
}

size_t retained_bytes_of_chunks(std::map<size_t, LineTokenChunk> const& chunks)
{
    size_t bytes = 0;
    for (auto const& [index, chunk] : chunks)
        bytes = saturating_add(bytes, chunk_retained_bytes(chunk));
    return bytes;
}

TreesitterDocumentCache& treesitter_document_cache()
{
    thread_local TreesitterDocumentCache cache;
    return cache;
}

TreesitterDocumentCache::~TreesitterDocumentCache() = default;

void TreesitterDocumentCache::release(TreesitterCachedDocument document)
{
    drop_line_tokens_with_mode(into_drop_payload(std::move(document)));
}

void TreesitterDocumentCache::insert_document_with_mode(PreparedSyntaxCacheKey const& key, TreesitterCachedDocument document)
{
    if (m_documents.contains(key))
        std::erase(m_lru, key);
    else
        evict_if_needed();
    std::optional<TreesitterCachedDocument> replaced;
    if (auto found = m_documents.find(key); found != m_documents.end()) {
        replaced = std::move(found->second);
        found->second = std::move(document);
    } else {
        m_documents.emplace(key, std::move(document));
    }
    if (replaced) {
        remove_source_identity_mapping(key, *replaced);
        release(std::move(*replaced));
    }
    map_source_identity(key, m_documents.at(key));
    touch_key(key);
}

void TreesitterDocumentCache::evict_if_needed()
{
    while (m_documents.size() >= capacity && !m_lru.empty()) {
        auto key = m_lru.front();
        m_lru.pop_front();
        auto found = m_documents.find(key);
        if (found == m_documents.end())
            continue;
        auto document = std::move(found->second);
        m_documents.erase(found);
        remove_source_identity_mapping(key, document);
        release(std::move(document));
        return;
    }
}

void TreesitterDocumentCache::touch_key(PreparedSyntaxCacheKey const& key)
{
    if (!m_lru.empty() && m_lru.back() == key)
        return;
    std::erase(m_lru, key);
    m_lru.push_back(key);
}

void TreesitterDocumentCache::remove_source_identity_mapping(PreparedSyntaxCacheKey const& key,
    TreesitterCachedDocument const& document)
{
    if (!document.tree_state)
        return;
    auto found = m_source_identities.find(source_identity_of(*document.tree_state));
    if (found != m_source_identities.end() && found->second == key)
        m_source_identities.erase(found);
}

void TreesitterDocumentCache::map_source_identity(PreparedSyntaxCacheKey const& key, TreesitterCachedDocument const& document)
{
    if (document.tree_state)
        m_source_identities.insert_or_assign(source_identity_of(*document.tree_state), key);
}

std::optional<PreparedSyntaxCacheKey> TreesitterDocumentCache::key_for_source(PreparedSyntaxSourceIdentity const& identity)
{
    auto found = m_source_identities.find(identity);
    if (found == m_source_identities.end())
        return std::nullopt;
    if (!m_documents.contains(found->second)) {
        m_source_identities.erase(found);
        return std::nullopt;
    }
    auto key = found->second;
    touch_key(key);
    return key;
}

TreesitterCachedDocument const* TreesitterDocumentCache::document(PreparedSyntaxCacheKey const& key) const
{
    auto found = m_documents.find(key);
    return found == m_documents.end() ? nullptr : &found->second;
}

std::optional<PreparedSyntaxTreeState> TreesitterDocumentCache::tree_state(PreparedSyntaxCacheKey const& key)
{
    auto found = m_documents.find(key);
    if (found == m_documents.end())
        return std::nullopt;
    touch_key(key);
    return found->second.tree_state;
}

std::optional<PreparedSyntaxDocumentData> TreesitterDocumentCache::prepared_document_data(PreparedSyntaxCacheKey const& key,
    size_t line_count)
{
    auto found = m_documents.find(key);
    if (found == m_documents.end() || found->second.line_count != line_count)
        return std::nullopt;
    touch_key(key);
    PreparedSyntaxDocumentData data;
    data.tree_state = found->second.tree_state;
    data.key = key;
    data.line_token_chunks = found->second.line_token_chunks;
    data.line_count = line_count;
    return data;
}

SeedMerge TreesitterDocumentCache::merge_document_from_shared_seed(PreparedSyntaxCacheKey const& key)
{
    auto& store = shared_prepared_document_seed_store();
    std::unique_lock lock(store.mutex);
    auto seed = store.seeds.find(key);
    if (seed == store.seeds.end())
        return SeedMerge::Unchanged;
    auto cached = m_documents.find(key);
    if (cached == m_documents.end()) {
        TreesitterCachedDocument document;
        document.tree_state = seed->second.tree_state;
        document.line_token_chunks = seed->second.line_token_chunks;
        document.line_count = seed->second.line_count;
        lock.unlock();
        evict_if_needed();
        document.retained_bytes = retained_bytes_of_chunks(document.line_token_chunks);
        m_documents.emplace(key, std::move(document));
        map_source_identity(key, m_documents.at(key));
        touch_key(key);
        return SeedMerge::Created;
    }
    auto& document = cached->second;
    std::optional<PreparedSyntaxSourceIdentity> old_identity;
    if (document.tree_state)
        old_identity = source_identity_of(*document.tree_state);
    bool changed = false;
    std::vector<PreparedSyntaxChunkKey> added;
    std::optional<TreesitterCachedDocument> dropped;
    if (document.line_count == seed->second.line_count) {
        if (!document.tree_state && seed->second.tree_state) {
            document.tree_state = seed->second.tree_state;
            changed = true;
        }
        for (auto const& [index, chunk] : seed->second.line_token_chunks) {
            if (document.line_token_chunks.contains(index))
                continue;
            insert_line_token_chunk(document, index, chunk);
            added.push_back({ index, key });
            changed = true;
        }
    } else {
        TreesitterCachedDocument replacement;
        replacement.tree_state = seed->second.tree_state;
        replacement.line_token_chunks = seed->second.line_token_chunks;
        replacement.line_count = seed->second.line_count;
        replacement.retained_bytes = retained_bytes_of_chunks(replacement.line_token_chunks);
        dropped = std::exchange(document, std::move(replacement));
        changed = true;
    }
    lock.unlock();
    if (dropped)
        release(std::move(*dropped));
    for (auto const& chunk : added)
        remove_pending_chunk_request(chunk);
    std::optional<PreparedSyntaxSourceIdentity> new_identity;
    if (document.tree_state)
        new_identity = source_identity_of(*document.tree_state);
    if (new_identity != old_identity) {
        if (old_identity) {
            auto found = m_source_identities.find(*old_identity);
            if (found != m_source_identities.end() && found->second == key)
                m_source_identities.erase(found);
        }
        if (new_identity)
            m_source_identities.insert_or_assign(*new_identity, key);
    }
    if (!changed)
        return SeedMerge::Unchanged;
    touch_key(key);
    return SeedMerge::Updated;
}

void TreesitterDocumentCache::remove_pending_chunk_request(PreparedSyntaxChunkKey const& chunk)
{
    if (!m_pending_chunk_requests.erase(chunk))
        return;
    auto count = m_pending_chunk_counts.find(chunk.key);
    if (count == m_pending_chunk_counts.end())
        return;
    if (count->second <= 1)
        m_pending_chunk_counts.erase(count);
    else
        --count->second;
}

SyntaxTokenSlice TreesitterDocumentCache::extract_line_from_chunk(PreparedSyntaxCacheKey const& key, size_t line,
    size_t chunk_index) const
{
    auto const* held = document(key);
    if (!held)
        return empty_line_syntax_tokens();
    auto chunk = held->line_token_chunks.find(chunk_index);
    size_t position = line - chunk_index * lines_per_chunk;
    if (chunk == held->line_token_chunks.end() || position >= chunk->second.size() || !chunk->second[position])
        return empty_line_syntax_tokens();
    return chunk->second[position];
}

void TreesitterDocumentCache::build_chunk_sync_and_insert(PreparedSyntaxCacheKey const& key, size_t chunk_index,
    PreparedSyntaxTreeState const& tree_state, size_t line_count)
{
    auto built = build_line_token_chunk_for_state(tree_state, line_count, chunk_index);
    if (auto found = m_documents.find(key); found != m_documents.end())
        insert_line_token_chunk(found->second, chunk_index, built.lines);
    merge_shared_prepared_document_chunk(key, chunk_index, std::move(built.lines));
}

LineTokensOutcome TreesitterDocumentCache::request_line_tokens_with_context(PreparedSyntaxCacheKey const& key, size_t line,
    bool build_synchronously)
{
    auto found = m_documents.find(key);
    if (found == m_documents.end())
        return LineAbsent {};
    auto& held = found->second;
    size_t chunk_index = line / lines_per_chunk;
    if (held.line_token_chunks.contains(chunk_index)) {
        touch_key(key);
        if (line >= held.line_count)
            return empty_line_syntax_tokens();
        return extract_line_from_chunk(key, line, chunk_index);
    }
    if (line >= held.line_count) {
        touch_key(key);
        return empty_line_syntax_tokens();
    }
    if (m_pending_chunk_requests.contains({ chunk_index, key })) {
        touch_key(key);
        return LinePending {};
    }
    if (!held.tree_state) {
        touch_key(key);
        return empty_line_syntax_tokens();
    }
    auto shared_state = std::make_shared<PreparedSyntaxTreeState const>(*held.tree_state);
    size_t line_count = held.line_count;
    if (!build_synchronously) {
        auto requester = std::this_thread::get_id();
        if (queue_chunk_build_request_nonblocking({ chunk_index, key }, line_count, requester, shared_state)) {
            prefetch_adjacent_chunk_builds_nonblocking(key, line_count, chunk_index, requester, shared_state);
            touch_key(key);
            return LinePending {};
        }
    }
    build_chunk_sync_and_insert(key, chunk_index, *shared_state, line_count);
    touch_key(key);
    return extract_line_from_chunk(key, line, chunk_index);
}

bool TreesitterDocumentCache::queue_chunk_build_request_nonblocking(PreparedSyntaxChunkKey const& chunk,
    size_t line_count, std::thread::id requester, std::shared_ptr<PreparedSyntaxTreeState const> const& tree_state)
{
    if (auto const* held = document(chunk.key); held && held->line_token_chunks.contains(chunk.chunk_index))
        return true;
    if (m_pending_chunk_requests.contains(chunk))
        return true;
    auto* worker = syntax_chunk_worker();
    if (!worker)
        return false;
    // Each request carries its own tree copy: a tree is never used by two threads.
    auto own_state = std::make_shared<PreparedSyntaxTreeState const>(*tree_state);
    worker->requests->send({ line_count, requester, std::move(own_state), chunk });
    m_pending_chunk_requests.insert(chunk);
    ++m_pending_chunk_counts[chunk.key];
    return true;
}

void TreesitterDocumentCache::prefetch_adjacent_chunk_builds_nonblocking(PreparedSyntaxCacheKey const& key,
    size_t line_count, size_t chunk_index, std::thread::id requester,
    std::shared_ptr<PreparedSyntaxTreeState const> const& tree_state)
{
    if (line_count == 0)
        return;
    size_t chunks = (line_count - 1) / lines_per_chunk + 1;
    if (chunk_index > 0)
        queue_chunk_build_request_nonblocking({ chunk_index - 1, key }, line_count, requester, tree_state);
    if (chunk_index + 1 < chunks)
        queue_chunk_build_request_nonblocking({ chunk_index + 1, key }, line_count, requester, tree_state);
}

size_t TreesitterDocumentCache::drain_completed_chunk_builds_matching(PreparedSyntaxCacheKey const& key)
{
    auto* worker = syntax_chunk_worker();
    if (!worker)
        return 0;
    auto requester = std::this_thread::get_id();
    auto matches = [&](PreparedSyntaxChunkBuildResult const& result) {
        return result.requester == requester && (!key.language || result.chunk.key == key);
    };
    std::vector<PreparedSyntaxChunkBuildResult> kept;
    auto sort_out = [&](std::deque<PreparedSyntaxChunkBuildResult> results, std::deque<PreparedSyntaxChunkBuildResult>& back) {
        for (auto& result : results) {
            merge_shared_prepared_document_chunk(result.chunk.key, result.chunk.chunk_index, result.lines);
            if (matches(result))
                kept.push_back(std::move(result));
            else
                back.push_back(std::move(result));
        }
    };
    {
        std::lock_guard lock(worker->completed_mutex);
        auto earlier = std::exchange(worker->completed, {});
        sort_out(std::move(earlier), worker->completed);
    }
    auto arrived = worker->results.take_all();
    {
        std::lock_guard lock(worker->completed_mutex);
        sort_out(std::move(arrived), worker->completed);
    }
    size_t applied = 0;
    for (auto& result : kept) {
        remove_pending_chunk_request(result.chunk);
        auto found = m_documents.find(result.chunk.key);
        if (found == m_documents.end()) {
            ++applied;
        } else if (!found->second.line_token_chunks.contains(result.chunk.chunk_index)) {
            insert_line_token_chunk(found->second, result.chunk.chunk_index, result.lines);
            ++applied;
        }
        merge_shared_prepared_document_chunk(result.chunk.key, result.chunk.chunk_index, std::move(result.lines));
    }
    return applied;
}

void insert_line_token_chunk(TreesitterCachedDocument& document, size_t chunk_index, std::optional<LineTokenChunk> lines)
{
    if (document.line_token_chunks.contains(chunk_index))
        return;
    auto chunk = lines ? std::move(*lines) : placeholder_chunk(document.line_count, chunk_index);
    document.retained_bytes = saturating_add(document.retained_bytes, chunk_retained_bytes(chunk));
    document.line_token_chunks.emplace(chunk_index, std::move(chunk));
}

void store_shared_prepared_document_seed(PreparedSyntaxDocumentData const& data)
{
    auto& store = shared_prepared_document_seed_store();
    std::optional<PreparedSyntaxDocumentData> crowded_out;
    std::optional<PreparedSyntaxDocumentData> replaced;
    {
        std::lock_guard lock(store.mutex);
        if (store.seeds.size() >= seed_capacity) {
            auto first = store.seeds.begin();
            if (!(first->first == data.key)) {
                crowded_out = std::move(first->second);
                store.seeds.erase(first);
            }
        }
        auto copy = copy_of(data);
        if (auto found = store.seeds.find(data.key); found != store.seeds.end())
            replaced = std::exchange(found->second, std::move(copy));
        else
            store.seeds.emplace(data.key, std::move(copy));
    }
}

void merge_shared_prepared_document_chunk(PreparedSyntaxCacheKey const& key, size_t chunk_index,
    std::optional<LineTokenChunk> lines)
{
    auto& store = shared_prepared_document_seed_store();
    std::lock_guard lock(store.mutex);
    auto found = store.seeds.find(key);
    if (found == store.seeds.end() || found->second.line_token_chunks.contains(chunk_index))
        return;
    auto chunk = lines ? std::move(*lines) : placeholder_chunk(found->second.line_count, chunk_index);
    found->second.line_token_chunks.emplace(chunk_index, std::move(chunk));
}

size_t shared_seed_count()
{
    auto& store = shared_prepared_document_seed_store();
    std::lock_guard lock(store.mutex);
    return store.seeds.size();
}

BuiltChunk build_line_token_chunk_for_state(PreparedSyntaxTreeState const& tree_state, size_t line_count,
    size_t chunk_index)
{
    size_t start = 0;
    if (__builtin_mul_overflow(chunk_index, lines_per_chunk, &start) || start >= line_count)
        return { LineTokenChunk {}, 0 };
    auto const* spec = tree_sitter_highlight_spec(tree_state.language);
    if (!spec)
        return { std::nullopt, 0 };
    auto began = std::chrono::steady_clock::now();
    size_t end = std::min(line_count, saturating_add(start, lines_per_chunk));
    auto tokens = collect_document_line_tokens(tree_state.tree.get(), *spec, *tree_state.text, *tree_state.line_starts,
        start, end, tree_state.document_hash, 0);
    auto elapsed = std::chrono::steady_clock::now() - began;
    uint64_t millis = elapsed.count() > 0 ? uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) : 0;
    LineTokenChunk chunk;
    chunk.reserve(tokens.lines.size());
    for (size_t i = 0; i < tokens.lines.size(); ++i) {
        auto& line = tokens.lines[i];
        if (line.empty()) {
            chunk.push_back(empty_line_syntax_tokens());
        } else if (i >= 1 && *chunk[i - 1] == line) {
            chunk.push_back(chunk[i - 1]);
        } else if (i >= 2 && *chunk[i - 2] == line) {
            chunk.push_back(chunk[i - 2]);
        } else {
            chunk.push_back(std::make_shared<std::vector<SyntaxToken> const>(std::move(line)));
        }
    }
    return { std::move(chunk), millis };
}

std::optional<uint64_t> carry_over_chunks_before_edit(PreparedSyntaxCacheKey const& old_key, size_t first_dirty_chunk,
    std::map<size_t, LineTokenChunk>& chunks)
{
    auto& cache = treesitter_document_cache();
    auto const* old_document = cache.document(old_key);
    if (!old_document)
        return std::nullopt;
    bool copied = false;
    for (auto const& [index, chunk] : old_document->line_token_chunks) {
        if (index < first_dirty_chunk) {
            chunks.emplace(index, chunk);
            copied = true;
        }
    }
    std::optional<uint64_t> boundary;
    if (old_document->tree_state) {
        auto const& starts = *old_document->tree_state->line_starts;
        size_t line = first_dirty_chunk * lines_per_chunk;
        boundary = line < starts.size() ? starts[line] : old_document->tree_state->text->size();
    }
    if (copied)
        cache.touch_key(old_key);
    return boundary;
}

LineRangeTokens request_syntax_tokens_for_prepared_document_line_range_into(PreparedSyntaxCacheKey const& key,
    size_t first, size_t end, std::vector<std::optional<SyntaxTokenSlice>>& output)
{
    output.clear();
    if (first >= end)
        return { true, 0, 0 };
    auto& cache = treesitter_document_cache();
    if (cache.has_pending_chunk_requests(key))
        cache.drain_completed_chunk_builds_matching(key);
    auto merged = cache.merge_document_from_shared_seed(key);
    if (auto const* held = cache.document(key)) {
        output.reserve(end - first);
        size_t tokens = 0;
        bool served = true;
        for (size_t line = first; line < end; ++line) {
            if (line >= held->line_count) {
                output.push_back(empty_line_syntax_tokens());
                continue;
            }
            size_t chunk_index = line / lines_per_chunk;
            auto chunk = held->line_token_chunks.find(chunk_index);
            if (chunk == held->line_token_chunks.end()) {
                served = false;
                break;
            }
            size_t position = line - chunk_index * lines_per_chunk;
            auto slice = position < chunk->second.size() && chunk->second[position] ? chunk->second[position]
                                                                                    : empty_line_syntax_tokens();
            tokens = saturating_add(tokens, slice->size());
            output.push_back(std::move(slice));
        }
        if (served) {
            cache.touch_key(key);
            return { true, end - first, tokens };
        }
    }
    output.clear();
    LineRangeTokens answer { true, 0, 0 };
    for (size_t line = first; line < end; ++line) {
        auto outcome = cache.request_line_tokens_with_context(key, line, line == first && merged == SeedMerge::Created);
        if (std::holds_alternative<LineAbsent>(outcome))
            return { false, answer.ready_lines, answer.token_count };
        if (auto* slice = std::get_if<SyntaxTokenSlice>(&outcome)) {
            ++answer.ready_lines;
            answer.token_count = saturating_add(answer.token_count, (*slice)->size());
            output.push_back(std::move(*slice));
        } else {
            output.push_back(std::nullopt);
        }
    }
    return answer;
}

}
