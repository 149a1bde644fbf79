#include "syntax/prepared/document_prepare.h"

#include "syntax/highlight/highlight_spec_warmup.h"

#include <algorithm>

namespace syntax {

namespace {

constexpr uint64_t large_budget_ns = 1'000'000;
constexpr size_t small_text_lines = 2'048;
constexpr size_t small_text_bytes = 131'072;

TreesitterCachedDocument cached_document_of(PreparedSyntaxDocumentData data)
{
    TreesitterCachedDocument document;
    document.retained_bytes = retained_bytes_of_chunks(data.line_token_chunks);
    document.tree_state = std::move(data.tree_state);
    document.line_token_chunks = std::move(data.line_token_chunks);
    document.line_count = data.line_count;
    return document;
}

PreparedSyntaxSourceIdentity identity_of(SharedText const& text, size_t line_count, DiffSyntaxLanguage language)
{
    return { reinterpret_cast<uintptr_t>(text->data()), text->size(), line_count, language };
}

}

std::vector<PendingParseRequest>& ts_pending_parse_requests()
{
    thread_local std::vector<PendingParseRequest> requests;
    return requests;
}

void clear_pending_parse_request(PreparedSyntaxSourceIdentity const& identity)
{
    auto& requests = ts_pending_parse_requests();
    auto found = std::find_if(requests.begin(), requests.end(), [&](auto const& pending) { return pending.identity == identity; });
    if (found != requests.end())
        requests.erase(found);
}

std::optional<PreparedSyntaxCacheKey> prepare_diff_syntax_document_with_budget_reuse_text(DiffSyntaxLanguage language,
    SharedText text, SharedLineStarts line_starts, uint64_t budget_ns, std::optional<PreparedSyntaxCacheKey> reuse,
    std::optional<EditHint> edit_hint)
{
    if (text->size() > max_parsed_text_bytes)
        return std::nullopt;
    request_highlight_spec_warmup(language);
    auto& cache = treesitter_document_cache();
    auto input = treesitter_document_input_from_shared_text(std::move(text), std::move(line_starts));
    auto identity = identity_of(input.text, input.line_count(), language);
    if (auto key = cache.key_for_source(identity))
        return key;
    std::optional<PreparedSyntaxTreeState> old_state;
    PreparedSyntaxCacheKey old_key;
    if (reuse && reuse->language) {
        old_state = cache.tree_state(*reuse);
        if (old_state)
            old_key = *reuse;
    }
    ReparsePlanOutcome plan;
    if (old_state)
        plan = build_treesitter_reparse_plan(*old_state, language, input, edit_hint);
    if (std::holds_alternative<ReparseUnchanged>(plan)) {
        if (cache.prepared_document_data(old_key, input.line_count()))
            return old_key;
    }
    auto request = treesitter_document_parse_request_from_input_with_reuse(language, std::move(input),
        old_state ? &*old_state : nullptr, &plan);
    if (!request)
        return std::nullopt;
    if (cache.prepared_document_data(request->cache_key, request->input.line_count()))
        return request->cache_key;
    bool small = request->input.line_count() < small_text_lines && request->input.text->size() < small_text_bytes;
    bool parse_now = old_state.has_value() || budget_ns > large_budget_ns
        || edit_hint.has_value() || small;
    auto park = [&] {
        auto& pending = ts_pending_parse_requests();
        std::erase_if(pending, [&](auto const& parked) { return parked.identity == identity; });
        pending.push_back({ std::move(*request), identity });
    };
    if (!parse_now) {
        park();
        return std::nullopt;
    }
    auto data = parse_treesitter_document_core(*request, std::chrono::nanoseconds(budget_ns), old_key, &plan);
    if (!data) {
        park();
        return std::nullopt;
    }
    clear_pending_parse_request(identity);
    auto key = data->key;
    store_shared_prepared_document_seed(*data);
    cache.insert_document_with_mode(key, cached_document_of(std::move(*data)));
    return key;
}

std::optional<BackgroundPreparedDiffSyntaxDocument> prepare_diff_syntax_document_in_background_text_with_reuse(
    DiffSyntaxLanguage language, SharedText text, SharedLineStarts line_starts,
    std::optional<PreparedSyntaxTreeState> reuse)
{
    request_highlight_spec_warmup(language);
    auto input = treesitter_document_input_from_shared_text(std::move(text), std::move(line_starts));
    ReparsePlanOutcome plan;
    PreparedSyntaxCacheKey old_key;
    if (reuse) {
        plan = build_treesitter_reparse_plan(*reuse, language, input, std::nullopt);
        old_key = { reuse->document_hash, reuse->language };
    }
    auto request = treesitter_document_parse_request_from_input_with_reuse(language, std::move(input),
        reuse ? &*reuse : nullptr, &plan);
    if (!request)
        return std::nullopt;
    return parse_treesitter_document_core(*request, std::nullopt, old_key, &plan);
}

PreparedSyntaxCacheKey inject_background_prepared_diff_syntax_document(BackgroundPreparedDiffSyntaxDocument document)
{
    store_shared_prepared_document_seed(document);
    auto key = document.key;
    treesitter_document_cache().insert_document_with_mode(key, cached_document_of(std::move(document)));
    return key;
}

std::optional<PreparedSyntaxTreeState> prepared_document_tree_state(uint64_t document_hash, DiffSyntaxLanguage language)
{
    auto& cache = treesitter_document_cache();
    PreparedSyntaxCacheKey key { document_hash, language };
    if (auto state = cache.tree_state(key))
        return state;
    cache.merge_document_from_shared_seed(key);
    return cache.tree_state(key);
}

}
