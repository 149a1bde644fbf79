#pragma once

// The pair of delimiters at a position of a syntax tree: the bracket, tag or
// quote under (or just before) the caret and its partner, or else the
// narrowest pair enclosing the caret. Found by node kinds alone, so one
// table serves every grammar that uses these kind names.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

extern "C" {
typedef struct TSTree TSTree;
typedef struct TSNode TSNode;
}

namespace syntax {

enum class PairSide : uint8_t { Open, Close, Quote };
enum class PairFamily : uint8_t { Bracket, Tag, String };

struct SyntaxPair {
    std::pair<uint64_t, uint64_t> open;
    std::pair<uint64_t, uint64_t> close;
    PairFamily family {};

    bool operator==(SyntaxPair const&) const = default;
};

/// Tells whether the texts of two byte ranges of the tree's text are equal
/// (used to match JSX element names).
using TextEqual = std::function<bool(std::pair<uint64_t, uint64_t>, std::pair<uint64_t, uint64_t>)>;

std::optional<std::pair<PairSide, PairFamily>> pair_role(TSNode node);
bool closes_open(std::string_view open_kind, std::string_view close_kind, PairFamily family);
std::optional<SyntaxPair> syntax_pair_in_tree(TSTree* tree, uint64_t offset, TextEqual const& equal);

}
