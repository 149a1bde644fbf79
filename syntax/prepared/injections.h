#pragma once

// Text of another language embedded in a document (a script element, a
// fenced code block, a heredoc): found with the host's injections query,
// parsed with its own grammar, cached per thread and merged into the host
// lines. Single injections are one document per match; combined ones parse
// all matches of a pattern in a window as one document over several ranges.

#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/document_input.h"

#include <map>
#include <span>
#include <vector>

namespace syntax {

struct TreesitterInjectionMatch {
    uint64_t document_hash = 0;
    DiffSyntaxLanguage language {};
    uint64_t content_start = 0;
    uint64_t content_end = 0;
    uint64_t content_hash = 0;

    bool operator==(TreesitterInjectionMatch const&) const = default;
};

struct CachedInjection {
    std::vector<std::vector<SyntaxToken>> line_tokens;
    std::vector<uint64_t> line_starts;
    SyntaxTree tree;
    size_t host_line = 0;
    uint64_t last_used = 0;
};

struct CombinedInjectionGroup {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    DiffSyntaxLanguage language {};
};

struct InjectionMatches {
    std::vector<TreesitterInjectionMatch> single;
    std::vector<CombinedInjectionGroup> combined;
    bool match_limit_exceeded = false;
};

inline constexpr size_t injection_cache_capacity = 32;

InjectionMatches collect_treesitter_injection_matches_for_line_window_at(TSTree* tree,
    TreesitterHighlightSpec const& spec, std::string_view text, std::span<uint64_t const> line_starts,
    size_t first_line, size_t end_line, uint64_t document_hash, uint64_t base_offset);

/// The injected byte range of a content node: a string's quotes are left out.
std::optional<std::pair<uint64_t, uint64_t>> normalized_injection_content_byte_range(TSNode node, uint64_t text_length);

/// Merged, non-empty groups ordered by language, then pattern.
std::vector<CombinedInjectionGroup> combined_injection_groups_in_apply_order(
    std::map<std::pair<DiffSyntaxLanguage, uint32_t>, std::vector<std::pair<uint64_t, uint64_t>>> groups);

/// Parses and caches one injected text unless cached; whether it is cached after.
bool ensure_injection_cached(TreesitterInjectionMatch const& match, uint64_t base_offset, std::string_view text,
    std::span<uint64_t const> line_starts);

/// A copy of the cached entry's tree, for work inside injected text.
std::optional<SyntaxTree> cached_injection_tree(TreesitterInjectionMatch const& match);
size_t injection_cache_size();

/// Merges the injections of a window into its host lines (called while
/// collecting line tokens).
void apply_injections_to_window(TSTree* tree, TreesitterHighlightSpec const& spec, std::string_view text,
    std::span<uint64_t const> line_starts, size_t first_line, size_t end_line, uint64_t document_hash,
    uint64_t base_offset, std::vector<std::vector<SyntaxToken>>& lines);

/// Cuts an absolute byte range out of the tokens of a window.
void subtract_absolute_range_from_document_tokens(std::span<uint64_t const> line_starts, std::string_view text,
    size_t first_line, std::vector<std::vector<SyntaxToken>>& lines, std::pair<uint64_t, uint64_t> range);

/// After an edit: cached injections wholly before `boundary` move to the new
/// document hash; the rest of the old document's entries are dropped.
void rekey_injections_before_edit(uint64_t old_hash, uint64_t new_hash, uint64_t boundary);

}
