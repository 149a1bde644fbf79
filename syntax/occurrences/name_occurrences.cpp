#include "syntax/occurrences/name_occurrences.h"

#include <algorithm>
#include <tree_sitter/api.h>
#include <utf8proc.h>

namespace syntax {

namespace {

bool is_ascii_letter(int32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_digit(int32_t c)
{
    return c >= '0' && c <= '9';
}

bool is_unicode_alphabetic(int32_t c)
{
    if (c < 0x80)
        return is_ascii_letter(c);
    auto category = utf8proc_category(c);
    return (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) || category == UTF8PROC_CATEGORY_NL;
}

bool is_unicode_numeric(int32_t c)
{
    if (c < 0x80)
        return is_ascii_digit(c);
    auto category = utf8proc_category(c);
    return category >= UTF8PROC_CATEGORY_ND && category <= UTF8PROC_CATEGORY_NO;
}

std::vector<int32_t> decode(std::string_view text)
{
    std::vector<int32_t> characters;
    auto const* bytes = reinterpret_cast<utf8proc_uint8_t const*>(text.data());
    utf8proc_ssize_t at = 0;
    while (at < utf8proc_ssize_t(text.size())) {
        utf8proc_int32_t character = 0;
        auto length = utf8proc_iterate(bytes + at, utf8proc_ssize_t(text.size()) - at, &character);
        if (length <= 0)
            return {};
        characters.push_back(character);
        at += length;
    }
    return characters;
}

bool contains(std::string_view text, std::string_view piece)
{
    return text.find(piece) != std::string_view::npos;
}

bool is_word_byte(unsigned char c)
{
    return c >= 0x80 || is_ascii_letter(c) || is_ascii_digit(c) || c == '_';
}

bool is_char_boundary(std::string_view text, uint64_t at)
{
    return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

std::optional<std::pair<uint64_t, uint64_t>> name_target_at(TSNode root, std::string_view text, uint64_t p)
{
    if (p >= ts_node_end_byte(root))
        return std::nullopt;
    TSNode node = ts_node_named_descendant_for_byte_range(root, uint32_t(p), uint32_t(p));
    if (ts_node_is_null(node) || !is_name_token_kind(node))
        return std::nullopt;
    uint64_t start = ts_node_start_byte(node);
    uint64_t end = ts_node_end_byte(node);
    if (end > text.size() || !is_char_boundary(text, start) || !is_char_boundary(text, end))
        return std::nullopt;
    if (!is_name(text.substr(start, end - start)))
        return std::nullopt;
    return std::make_pair(start, end);
}

}

bool is_name_token_kind(TSNode node)
{
    if (!ts_node_is_named(node))
        return false;
    std::string_view kind = ts_node_type(node);
    if (kind == "hash_variable" || kind == "array_variable" || kind == "scalar_variable")
        return ts_node_named_child_count(node) == 0;
    if (ts_node_child_count(node) > 0)
        return false;
    if (kind == "string_scalar" || kind == "unquoted_string")
        return true;
    for (std::string_view not_name : { "nil", "none", "null", "text", "true", "false", "boolean", "CharData", "raw_text",
             "undefined" }) {
        if (kind == not_name)
            return false;
    }
    if (contains(kind, "comment") || contains(kind, "string") || contains(kind, "char"))
        return false;
    return !contains(kind, "literal");
}

bool is_name(std::string_view text)
{
    auto characters = decode(text);
    if (characters.empty())
        return false;
    size_t first = 0;
    int32_t c = characters[0];
    if ((c == '$' || c == '%' || c == '@') && characters.size() > 1
        && (is_ascii_letter(characters[1]) || characters[1] == '_' || is_unicode_alphabetic(characters[1]))) {
        first = 1;
    } else if (!(is_ascii_letter(c) || c == '_' || c == '.' || is_unicode_alphabetic(c))) {
        return false;
    }
    bool letter = false;
    for (size_t i = 0; i < characters.size(); ++i) {
        int32_t ch = characters[i];
        letter = letter || is_unicode_alphabetic(ch);
        if (i < first)
            continue;
        if (!(is_ascii_letter(ch) || is_ascii_digit(ch) || ch == '-' || ch == '.' || ch == '_' || is_unicode_alphabetic(ch)
                || is_unicode_numeric(ch)))
            return false;
    }
    return letter;
}

SyntaxOccurrences syntax_occurrences_from_candidates(TSTree* tree, std::pair<uint64_t, uint64_t> target,
    std::vector<std::pair<uint64_t, uint64_t>> candidates)
{
    SyntaxOccurrences result;
    result.target = target;
    TSNode root = ts_tree_root_node(tree);
    size_t examined = 0;
    for (auto const& [start, end] : candidates) {
        if (examined++ >= max_occurrence_candidates || result.ranges.size() >= max_accepted_occurrences)
            break;
        TSNode node = ts_node_descendant_for_byte_range(root, uint32_t(start), uint32_t(end));
        if (!ts_node_is_null(node) && ts_node_start_byte(node) == start && ts_node_end_byte(node) == end
            && is_name_token_kind(node))
            result.ranges.emplace_back(start, end);
    }
    if (std::find(result.ranges.begin(), result.ranges.end(), target) == result.ranges.end())
        result.ranges.push_back(target);
    std::stable_sort(result.ranges.begin(), result.ranges.end(),
        [](auto const& a, auto const& b) { return a.first < b.first; });
    return result;
}

std::optional<SyntaxOccurrences> syntax_occurrences_at(TSTree* tree, std::string_view text, uint64_t offset)
{
    TSNode root = ts_tree_root_node(tree);
    auto target = name_target_at(root, text, offset);
    if (!target && offset > 0)
        target = name_target_at(root, text, offset - 1);
    if (!target)
        return std::nullopt;
    auto name = text.substr(target->first, target->second - target->first);
    bool check_left = is_word_byte(static_cast<unsigned char>(name.front()));
    bool check_right = is_word_byte(static_cast<unsigned char>(name.back()));
    std::vector<std::pair<uint64_t, uint64_t>> candidates;
    size_t at = 0;
    while (candidates.size() < max_occurrence_candidates && is_char_boundary(text, at)) {
        auto found = text.find(name, at);
        if (found == std::string_view::npos)
            break;
        uint64_t end = found + name.size();
        bool left = !check_left || found == 0 || !is_word_byte(static_cast<unsigned char>(text[found - 1]));
        bool right = !check_right || end == text.size() || !is_word_byte(static_cast<unsigned char>(text[end]));
        if (left && right)
            candidates.emplace_back(found, end);
        at = end;
    }
    return syntax_occurrences_from_candidates(tree, *target, std::move(candidates));
}

}
