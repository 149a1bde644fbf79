#include "syntax/prepared/parser_thread_state.h"

#include "syntax/alloc/syntax_alloc.h"

#include <algorithm>
#include <utility>
#include <tree_sitter/api.h>

namespace syntax {

ParserThreadState::ParserThreadState()
{
    syntax_alloc::install_mimalloc_allocator();
    parser = ts_parser_new();
    cursor = ts_query_cursor_new();
}

ParserThreadState::~ParserThreadState()
{
    ts_query_cursor_delete(cursor);
    ts_parser_delete(parser);
}

void ParserThreadState::replace_cursor()
{
    ts_query_cursor_delete(cursor);
    cursor = ts_query_cursor_new();
}

ParserThreadState& parser_thread_state()
{
    thread_local ParserThreadState state;
    return state;
}

bool prepare_parser_language(ParserThreadState& state, TSLanguage const* language)
{
    bool reset = std::exchange(state.requires_language_reset, false);
    if (!reset && ts_parser_language(state.parser) == language)
        return true;
    auto abi = ts_language_abi_version(language);
    if (abi < 13 || abi > 15 || !ts_parser_set_language(state.parser, language)) {
        state.requires_language_reset = true;
        return false;
    }
    return true;
}

namespace {

bool stop_when_past_deadline(TSParseState* parse_state)
{
    auto const* deadline = static_cast<std::chrono::steady_clock::time_point const*>(parse_state->payload);
    return std::chrono::steady_clock::now() >= *deadline;
}

}

TSTree* parse_input_on_thread_parser(TSLanguage const* language, TSInput const& input, TSTree const* old_tree,
    std::optional<std::chrono::steady_clock::time_point> deadline)
{
    auto& state = parser_thread_state();
    if (!prepare_parser_language(state, language))
        return nullptr;
    TSTree* tree = nullptr;
    if (deadline) {
        TSParseOptions options {};
        options.payload = &*deadline;
        options.progress_callback = stop_when_past_deadline;
        tree = ts_parser_parse_with_options(state.parser, old_tree, input, options);
    } else {
        tree = ts_parser_parse(state.parser, old_tree, input);
    }
    if (!tree) {
        // A stopped parse leaves the parser mid-way; the next one resets it.
        ts_parser_reset(state.parser);
        state.requires_language_reset = true;
    }
    return tree;
}

TSTree* parse_text_on_thread_parser(TSLanguage const* language, std::string_view text, TSTree const* old_tree,
    std::optional<std::chrono::nanoseconds> budget)
{
    TSInput input {};
    input.payload = &text;
    input.encoding = TSInputEncodingUTF8;
    input.read = [](void* payload, uint32_t byte, TSPoint, uint32_t* bytes_read) -> char const* {
        auto const& whole = *static_cast<std::string_view const*>(payload);
        if (byte >= whole.size()) {
            *bytes_read = 0;
            return "";
        }
        *bytes_read = uint32_t(whole.size() - byte);
        return whole.data() + byte;
    };
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (budget)
        deadline = std::chrono::steady_clock::now() + *budget;
    return parse_input_on_thread_parser(language, input, old_tree, deadline);
}

std::string_view node_text(uint32_t start, uint32_t end, std::string_view text)
{
    uint64_t clamped_end = std::min<uint64_t>(end, text.size());
    if (start >= clamped_end)
        return {};
    return text.substr(start, clamped_end - start);
}

namespace {

// Every node captured as `capture` in the match (a quantified capture may
// give several).
template<typename Visit>
bool all_captured(TSQueryMatch const& match, uint32_t capture, Visit&& visit)
{
    for (uint16_t i = 0; i < match.capture_count; ++i) {
        if (match.captures[i].index == capture && !visit(match.captures[i].node))
            return false;
    }
    return true;
}

std::string_view text_of(TSNode node, std::string_view text)
{
    return node_text(ts_node_start_byte(node), ts_node_end_byte(node), text);
}

}

bool query_match_passes_predicates(CompiledQuery const& query, TSQueryMatch const& match, std::string_view text)
{
    if (match.pattern_index >= query.predicates.size())
        return true;
    using Op = QueryTextPredicate::Op;
    for (auto const& predicate : query.predicates[match.pattern_index]) {
        bool passed = all_captured(match, predicate.capture, [&](TSNode node) {
            auto value = text_of(node, text);
            switch (predicate.op) {
            case Op::Eq:
            case Op::NotEq: {
                bool equal = false;
                if (predicate.other_capture) {
                    equal = true;
                    all_captured(match, *predicate.other_capture, [&](TSNode other) {
                        equal = equal && text_of(other, text) == value;
                        return true;
                    });
                } else if (!predicate.values.empty()) {
                    equal = value == predicate.values[0];
                }
                return equal == (predicate.op == Op::Eq);
            }
            case Op::Match:
            case Op::NotMatch: {
                bool found = RE2::PartialMatch(value, *predicate.regex);
                return found == (predicate.op == Op::Match);
            }
            case Op::AnyOf:
            case Op::NotAnyOf: {
                bool any = std::find(predicate.values.begin(), predicate.values.end(), value) != predicate.values.end();
                return any == (predicate.op == Op::AnyOf);
            }
            }
            return true;
        });
        if (!passed)
            return false;
    }
    return true;
}

}
