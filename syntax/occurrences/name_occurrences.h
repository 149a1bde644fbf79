#pragma once

// The other occurrences of a clicked name: a whole-word text search finds
// candidates, and the syntax tree keeps those that are a single name token
// (dropping matches in comments, strings and longer tokens). The tree test
// works on node kinds and namedness only, for every grammar.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
typedef struct TSTree TSTree;
typedef struct TSNode TSNode;
}

namespace syntax {

inline constexpr size_t max_occurrence_candidates = 4'096;
inline constexpr size_t max_accepted_occurrences = 512;

struct SyntaxOccurrences {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    std::pair<uint64_t, uint64_t> target;
};

bool is_name_token_kind(TSNode node);
bool is_name(std::string_view text);

SyntaxOccurrences syntax_occurrences_from_candidates(TSTree* tree, std::pair<uint64_t, uint64_t> target,
    std::vector<std::pair<uint64_t, uint64_t>> candidates);

/// The occurrences of the name at (or just before) `offset` of a document's
/// text; none when no name token is there.
std::optional<SyntaxOccurrences> syntax_occurrences_at(TSTree* tree, std::string_view text, uint64_t offset);

}
