#include "syntax/pairs/syntax_pair.h"

#include <array>
#include <string_view>
#include <tree_sitter/api.h>
#include <vector>

namespace syntax {

namespace {

constexpr uint32_t large_parent_children = 64;
constexpr uint32_t max_scanned_children = 4'096;

struct KindPair {
    std::string_view open;
    std::string_view close;
    PairFamily family;
};

constexpr KindPair PARTNERS[] = {
    { "(", ")", PairFamily::Bracket },
    { "[", "]", PairFamily::Bracket },
    { "{", "}", PairFamily::Bracket },
    { "$(", ")", PairFamily::Bracket },
    { "@(", ")", PairFamily::Bracket },
    { "block_start", "block_end", PairFamily::Bracket },
    { "object_start", "object_end", PairFamily::Bracket },
    { "tuple_start", "tuple_end", PairFamily::Bracket },
    { "start_tag", "end_tag", PairFamily::Tag },
    { "STag", "ETag", PairFamily::Tag },
    { "jsx_opening_element", "jsx_closing_element", PairFamily::Tag },
    { "string_start", "string_end", PairFamily::String },
    { "quoted_template_start", "quoted_template_end", PairFamily::String },
};

std::string_view kind_of(TSNode node)
{
    return ts_node_type(node);
}

std::pair<uint64_t, uint64_t> range_of(TSNode node)
{
    return { ts_node_start_byte(node), ts_node_end_byte(node) };
}

bool is_one_of(std::string_view kind, std::initializer_list<std::string_view> kinds)
{
    for (auto candidate : kinds) {
        if (candidate == kind)
            return true;
    }
    return false;
}

std::optional<SyntaxPair> syntax_pair_for_nodes(TSNode open, TSNode close, PairFamily family, TextEqual const& equal)
{
    if (family == PairFamily::Tag && kind_of(open) == "jsx_opening_element") {
        TSNode open_name = ts_node_child_by_field_name(open, "name", 4);
        TSNode close_name = ts_node_child_by_field_name(close, "name", 4);
        bool has_open = !ts_node_is_null(open_name);
        bool has_close = !ts_node_is_null(close_name);
        if (has_open != has_close)
            return std::nullopt;
        if (has_open && !equal(range_of(open_name), range_of(close_name)))
            return std::nullopt;
    }
    return SyntaxPair { range_of(open), range_of(close), family };
}

std::optional<SyntaxPair> outer_pair_among_children(TSNode node, TextEqual const& equal)
{
    uint32_t count = ts_node_child_count(node);
    if (count == 0)
        return std::nullopt;
    TSNode first = ts_node_child(node, 0);
    TSNode last = ts_node_child(node, count - 1);
    if (ts_node_start_byte(first) != ts_node_start_byte(node) || ts_node_end_byte(last) != ts_node_end_byte(node))
        return std::nullopt;
    auto first_role = pair_role(first);
    auto last_role = pair_role(last);
    if (!first_role || !last_role || first_role->second != last_role->second)
        return std::nullopt;
    auto family = first_role->second;
    switch (first_role->first) {
    case PairSide::Open:
        if (last_role->first != PairSide::Close || !closes_open(kind_of(first), kind_of(last), family))
            return std::nullopt;
        return syntax_pair_for_nodes(first, last, family, equal);
    case PairSide::Close:
        return std::nullopt;
    case PairSide::Quote:
        if (last_role->first != PairSide::Quote || kind_of(first) != kind_of(last))
            return std::nullopt;
        return SyntaxPair { range_of(first), range_of(last), family };
    }
    return std::nullopt;
}

bool same_node(TSNode a, TSNode b)
{
    return ts_node_eq(a, b);
}

std::optional<SyntaxPair> partner_of_delimiter(TSNode node, TextEqual const& equal)
{
    TSNode parent = ts_node_parent(node);
    auto role = pair_role(node);
    if (ts_node_is_null(parent) || !role)
        return std::nullopt;
    auto [side, family] = *role;
    auto kind = kind_of(node);
    uint32_t count = ts_node_child_count(parent);
    if (count >= large_parent_children) {
        if (!ts_node_is_error(parent)) {
            auto outer = outer_pair_among_children(parent, equal);
            if (outer && (outer->open == range_of(node) || outer->close == range_of(node)))
                return outer;
        }
        if (count > max_scanned_children)
            return std::nullopt;
    }
    if (side == PairSide::Close) {
        std::vector<TSNode> stack;
        for (uint32_t i = 0; i < count; ++i) {
            TSNode child = ts_node_child(parent, i);
            if (same_node(child, node)) {
                if (stack.empty())
                    return std::nullopt;
                return syntax_pair_for_nodes(stack.back(), node, family, equal);
            }
            if (closes_open(kind_of(child), kind, family))
                stack.push_back(child);
            else if (kind_of(child) == kind && !stack.empty())
                stack.pop_back();
        }
        return std::nullopt;
    }
    if (side == PairSide::Open) {
        std::string_view closing;
        for (auto const& partner : PARTNERS) {
            if (partner.family == family && partner.open == kind)
                closing = partner.close;
        }
        if (closing.empty())
            return std::nullopt;
        uint32_t i = 0;
        for (; i < count; ++i) {
            TSNode child = ts_node_child(parent, i);
            if (ts_node_start_byte(child) > ts_node_start_byte(node))
                return std::nullopt;
            if (same_node(child, node))
                break;
        }
        if (i == count)
            return std::nullopt;
        int depth = 1;
        for (++i; i < count; ++i) {
            TSNode sibling = ts_node_child(parent, i);
            auto sibling_kind = kind_of(sibling);
            if (closes_open(sibling_kind, closing, family))
                ++depth;
            else if (sibling_kind == closing && --depth == 0)
                return syntax_pair_for_nodes(node, sibling, family, equal);
        }
        return std::nullopt;
    }
    // Quotes: an odd count of earlier quotes of the same kind means this one closes.
    std::optional<TSNode> previous;
    size_t before = 0;
    for (uint32_t i = 0; i < count; ++i) {
        TSNode child = ts_node_child(parent, i);
        if (ts_node_is_named(child))
            continue;
        if (same_node(child, node)) {
            std::optional<TSNode> opener;
            std::optional<TSNode> closer;
            if (before % 2 == 1) {
                opener = previous;
                closer = node;
            } else {
                opener = node;
                for (uint32_t k = i + 1; k < count; ++k) {
                    TSNode next = ts_node_child(parent, k);
                    if (!ts_node_is_named(next) && kind_of(next) == kind) {
                        closer = next;
                        break;
                    }
                }
            }
            if (!opener || !closer || ts_node_start_byte(*opener) != ts_node_start_byte(parent)
                || ts_node_end_byte(*closer) != ts_node_end_byte(parent))
                return std::nullopt;
            return SyntaxPair { range_of(*opener), range_of(*closer), family };
        }
        if (kind_of(child) == kind) {
            ++before;
            previous = child;
        }
    }
    return std::nullopt;
}

bool encloses(SyntaxPair const& pair, uint64_t offset)
{
    return pair.open.second <= offset && pair.close.first >= offset;
}

std::optional<SyntaxPair> enclosing_pair_among_children(TSNode node, uint64_t offset, TextEqual const& equal)
{
    struct Open {
        TSNode node;
        PairFamily family;
    };
    struct QuoteState {
        std::optional<TSNode> opening;
        bool done = false;
    };
    std::vector<Open> stack;
    std::array<QuoteState, 3> quotes;
    std::optional<SyntaxPair> best;
    auto consider = [&](std::optional<SyntaxPair> pair) {
        if (!pair || !encloses(*pair, offset))
            return;
        if (!best || pair->close.second - pair->open.first < best->close.second - best->open.first)
            best = pair;
    };
    uint32_t count = std::min(ts_node_child_count(node), max_scanned_children);
    for (uint32_t i = 0; i < count; ++i) {
        TSNode child = ts_node_child(node, i);
        if (ts_node_start_byte(child) > offset) {
            bool open_quote = false;
            for (auto const& quote : quotes)
                open_quote = open_quote || (quote.opening && !quote.done);
            if (stack.empty() && !open_quote)
                break;
        }
        auto kind = kind_of(child);
        int quote_index = kind == "\"" ? 0 : kind == "'" ? 1 : kind == "`" ? 2 : -1;
        if (!ts_node_is_named(child) && quote_index >= 0) {
            auto& quote = quotes[size_t(quote_index)];
            if (quote.done)
                continue;
            if (!quote.opening) {
                quote.opening = child;
                continue;
            }
            quote.done = true;
            if (ts_node_start_byte(*quote.opening) == ts_node_start_byte(node)
                && ts_node_end_byte(child) == ts_node_end_byte(node))
                consider(SyntaxPair { range_of(*quote.opening), range_of(child), PairFamily::String });
            continue;
        }
        auto role = pair_role(child);
        if (!role)
            continue;
        if (role->first == PairSide::Open) {
            stack.push_back({ child, role->second });
        } else if (role->first == PairSide::Close) {
            for (size_t k = stack.size(); k-- > 0;) {
                if (closes_open(kind_of(stack[k].node), kind, role->second)) {
                    auto open = stack[k].node;
                    stack.resize(k);
                    consider(syntax_pair_for_nodes(open, child, role->second, equal));
                    break;
                }
            }
        }
    }
    return best;
}

}

std::optional<std::pair<PairSide, PairFamily>> pair_role(TSNode node)
{
    auto kind = kind_of(node);
    bool named = ts_node_is_named(node);
    if (named && is_one_of(kind, { "STag", "start_tag", "jsx_opening_element" }))
        return std::make_pair(PairSide::Open, PairFamily::Tag);
    if (named && is_one_of(kind, { "ETag", "end_tag", "jsx_closing_element" }))
        return std::make_pair(PairSide::Close, PairFamily::Tag);
    if (named && is_one_of(kind, { "string_start", "quoted_template_start" }))
        return std::make_pair(PairSide::Open, PairFamily::String);
    if (named && is_one_of(kind, { "string_end", "quoted_template_end" }))
        return std::make_pair(PairSide::Close, PairFamily::String);
    if (is_one_of(kind, { "(", "[", "{", "$(", "@(", "block_start", "tuple_start", "object_start" }))
        return std::make_pair(PairSide::Open, PairFamily::Bracket);
    if (is_one_of(kind, { ")", "]", "}", "block_end", "tuple_end", "object_end" }))
        return std::make_pair(PairSide::Close, PairFamily::Bracket);
    if (!named && is_one_of(kind, { "\"", "'", "`" }))
        return std::make_pair(PairSide::Quote, PairFamily::String);
    return std::nullopt;
}

bool closes_open(std::string_view open_kind, std::string_view close_kind, PairFamily family)
{
    for (auto const& partner : PARTNERS) {
        if (partner.family == family && partner.open == open_kind && partner.close == close_kind)
            return true;
    }
    return false;
}

std::optional<SyntaxPair> syntax_pair_in_tree(TSTree* tree, uint64_t offset, TextEqual const& equal)
{
    TSNode root = ts_tree_root_node(tree);
    uint64_t root_end = ts_node_end_byte(root);
    for (uint64_t pos : { offset, offset - 1 }) {
        if ((pos == offset - 1 && offset == 0) || pos >= root_end)
            continue;
        TSNode node = ts_node_descendant_for_byte_range(root, uint32_t(pos), uint32_t(pos + 1));
        if (ts_node_is_null(node) || ts_node_is_named(node) || !pair_role(node))
            continue;
        for (TSNode parent = ts_node_parent(node); !ts_node_is_null(parent) && range_of(parent) == range_of(node)
             && pair_role(parent);
             parent = ts_node_parent(node))
            node = parent;
        if (auto pair = partner_of_delimiter(node, equal))
            return pair;
    }
    uint32_t at = uint32_t(std::min(offset, root_end));
    for (TSNode node = ts_node_descendant_for_byte_range(root, at, at); !ts_node_is_null(node);
         node = ts_node_parent(node)) {
        bool scan = true;
        if (ts_node_child_count(node) >= large_parent_children) {
            if (!ts_node_is_error(node)) {
                auto outer = outer_pair_among_children(node, equal);
                if (outer && outer->open.second <= offset && outer->close.first >= offset)
                    return outer;
            }
            scan = ts_node_named_child_count(node) != ts_node_child_count(node);
        }
        if (scan) {
            if (auto best = enclosing_pair_among_children(node, offset, equal))
                return best;
        }
        if (pair_role(node)) {
            if (auto partner = partner_of_delimiter(node, equal))
                return partner;
        }
    }
    return std::nullopt;
}

}
