#include "syntax/prepared/document_parse.h"

#include "foundation/util/fnv1a.h"
#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/document_cache.h"
#include "syntax/prepared/injections.h"
#include "syntax/prepared/parser_thread_state.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tree_sitter/api.h>

namespace syntax {

namespace {

uint64_t saturating_mul(uint64_t a, uint64_t b)
{
    uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<uint64_t>::max();
    return product;
}

uint64_t saturating_add(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::numeric_limits<uint64_t>::max();
    return sum;
}

// The line index of a byte for the dirty-chunk rule: past the last byte of a
// text ending in a newline it is the line count.
size_t line_index_of(TreesitterDocumentInput const& input, uint64_t byte)
{
    auto const& starts = *input.line_starts;
    auto const& text = *input.text;
    if (starts.empty())
        return 0;
    if (byte >= text.size() && !text.empty() && text.back() == '\n')
        return starts.size();
    return line_ix_for_byte(starts, std::min<uint64_t>(byte, text.size()));
}

TSPoint ts_point(TextPoint point)
{
    return { point.row, point.column };
}

}

bool incremental_reparse_enabled_for(char const* value)
{
    if (!value)
        return true;
    std::string_view text(value);
    auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos)
        return true;
    text = text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
    std::string lowered(text);
    for (auto& c : lowered)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return !(lowered == "0" || lowered == "no" || lowered == "off" || lowered == "false");
}

bool incremental_reparse_enabled()
{
    static bool const enabled = incremental_reparse_enabled_for(std::getenv("QUILLMERE_DIFF_SYNTAX_INCREMENTAL_REPARSE"));
    return enabled;
}

bool should_reuse_tree_for_edit(uint64_t start, uint64_t changed, uint64_t size)
{
    size = std::max<uint64_t>(size, 1);
    if (changed == 0)
        return true;
    if (changed <= 65'536 && saturating_mul(changed, 100) <= saturating_mul(size, 35))
        return true;
    if (start < 8'192 || changed > 0x60000)
        return false;
    return saturating_mul(changed, 100) <= saturating_mul(size, 80);
}

ReparsePlanOutcome build_treesitter_reparse_plan(PreparedSyntaxTreeState const& old_state,
    DiffSyntaxLanguage language, TreesitterDocumentInput const& input, std::optional<EditHint> hint)
{
    if (language != old_state.language)
        return std::monostate {};
    auto const& old_text = *old_state.text;
    auto const& new_text = *input.text;
    TreesitterTextEdit edit;
    bool hint_valid = hint && hint->old_start <= hint->old_end && hint->old_end <= old_text.size()
        && hint->new_end <= new_text.size() && hint->new_start == hint->old_start && hint->new_start <= hint->new_end;
    if (hint_valid) {
        edit = { hint->old_start, hint->old_end, hint->new_end };
    } else {
        if (old_text == new_text)
            return ReparseUnchanged {};
        auto shorter = std::min(old_text.size(), new_text.size());
        uint64_t start = std::mismatch(old_text.begin(), old_text.begin() + shorter, new_text.begin()).first
            - old_text.begin();
        uint64_t old_end = old_text.size();
        uint64_t new_end = new_text.size();
        while (old_end > start && new_end > start && old_text[old_end - 1] == new_text[new_end - 1]) {
            --old_end;
            --new_end;
        }
        edit = { start, old_end, new_end };
    }
    TreesitterReparsePlan plan;
    TreesitterDocumentInput old_input { old_state.text, old_state.line_starts };
    plan.first_dirty_chunk = line_index_of(old_input, edit.start_byte) / lines_per_chunk;
    plan.edits.push_back(edit);
    uint64_t changed = std::max(edit.old_end_byte - edit.start_byte, edit.new_end_byte - edit.start_byte);
    uint64_t size = std::max(old_text.size(), new_text.size());
    if (incremental_reparse_enabled() && should_reuse_tree_for_edit(edit.start_byte, changed, size)) {
        SyntaxTree copy = old_state.tree;
        TSInputEdit ts_edit {};
        ts_edit.start_byte = uint32_t(edit.start_byte);
        ts_edit.old_end_byte = uint32_t(edit.old_end_byte);
        ts_edit.new_end_byte = uint32_t(edit.new_end_byte);
        ts_edit.start_point = ts_point(point_for_byte(*old_state.line_starts, old_text, edit.start_byte));
        ts_edit.old_end_point = ts_point(point_for_byte(*old_state.line_starts, old_text, edit.old_end_byte));
        ts_edit.new_end_point = ts_point(point_for_byte(*input.line_starts, new_text, edit.new_end_byte));
        ts_tree_edit(copy.get(), &ts_edit);
        plan.reused_tree = std::move(copy);
        plan.reparse_generation = saturating_add(old_state.reparse_generation, 1);
    }
    return plan;
}

std::optional<TreesitterDocumentParseRequest> treesitter_document_parse_request_from_input_with_reuse(
    DiffSyntaxLanguage language, TreesitterDocumentInput input, PreparedSyntaxTreeState const* old_state,
    ReparsePlanOutcome const* plan)
{
    auto const* spec = tree_sitter_highlight_spec(language);
    if (!spec || input.text->size() > max_parsed_text_bytes)
        return std::nullopt;
    uint64_t hash = foundation::fnv1a_offset;
    auto const* reparse = plan ? std::get_if<TreesitterReparsePlan>(plan) : nullptr;
    if (old_state && reparse) {
        hash = hash_u64(old_state->document_hash, hash);
        hash = hash_u64(input.text->size(), hash);
        hash = hash_u64(input.line_count(), hash);
        hash = hash_u64(reparse->edits.size(), hash);
        for (auto const& edit : reparse->edits) {
            hash = hash_u64(edit.start_byte, hash);
            hash = hash_u64(edit.old_end_byte, hash);
            hash = hash_u64(edit.new_end_byte, hash);
            std::string_view old_text = *old_state->text;
            std::string_view new_text = *input.text;
            auto old_start = std::min<uint64_t>(edit.start_byte, old_text.size());
            auto new_start = std::min<uint64_t>(edit.start_byte, new_text.size());
            hash = hash_byte_string(old_text.substr(old_start, std::min<uint64_t>(edit.old_end_byte, old_text.size()) - old_start), hash);
            hash = hash_byte_string(new_text.substr(new_start, std::min<uint64_t>(edit.new_end_byte, new_text.size()) - new_start), hash);
        }
    } else {
        uint64_t text_hash = hash_byte_string(*input.text, foundation::fnv1a_offset);
        hash = hash_u64(text_hash, hash_u64(uint8_t(language), hash));
    }
    TreesitterDocumentParseRequest request;
    request.cache_key = { hash, language };
    request.ts_language = spec->language;
    request.language = language;
    request.input = std::move(input);
    return request;
}

std::optional<PreparedSyntaxDocumentData> parse_treesitter_document_core(TreesitterDocumentParseRequest const& request,
    std::optional<std::chrono::nanoseconds> budget, PreparedSyntaxCacheKey const& old_key, ReparsePlanOutcome* plan)
{
    auto* reparse = plan ? std::get_if<TreesitterReparsePlan>(plan) : nullptr;
    TSTree const* old_tree = reparse && reparse->reused_tree ? reparse->reused_tree->get() : nullptr;
    TSTree* tree = parse_text_on_thread_parser(request.ts_language, *request.input.text, old_tree, budget);
    if (!tree)
        return std::nullopt;
    PreparedSyntaxDocumentData data;
    data.tree_state = PreparedSyntaxTreeState {
        request.input.text,
        request.input.line_starts,
        SyntaxTree(tree),
        request.cache_key.document_hash,
        old_tree ? reparse->reparse_generation : 1,
        request.language,
    };
    data.key = request.cache_key;
    data.line_count = request.input.line_count();
    if (reparse && old_key.language && reparse->first_dirty_chunk != 0) {
        auto boundary = carry_over_chunks_before_edit(old_key, reparse->first_dirty_chunk, data.line_token_chunks);
        if (boundary && *boundary != 0 && old_key.document_hash != request.cache_key.document_hash)
            rekey_injections_before_edit(old_key.document_hash, request.cache_key.document_hash, *boundary);
    }
    return data;
}

std::optional<SyntaxTree> with_ts_parser_parse_result(TSLanguage const* language, TreesitterDocumentInput const& input)
{
    TSTree* tree = parse_text_on_thread_parser(language, *input.text, nullptr, std::nullopt);
    if (!tree)
        return std::nullopt;
    return SyntaxTree(tree);
}

}
