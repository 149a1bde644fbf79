#pragma once

// How different two lines of a replaced block are: a normalised character
// edit distance that decides whether they stand side by side as a modified pair.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace foundation::file_diff {

/// One line of a replaced block, with its characters decoded when needed.
struct PreparedReplacementLine {
    std::string_view text;
    std::optional<std::string_view> ascii;
    std::optional<std::vector<char32_t>> chars_cache;

    /// The line's Unicode scalar values, decoded on first use.
    std::vector<char32_t> const& chars();
};

std::vector<PreparedReplacementLine> prepare_replacement_lines(std::vector<std::string_view> const& lines);

/// 0 for identical texts, otherwise between 80 and 240.
uint32_t replacement_pair_cost(PreparedReplacementLine& a, PreparedReplacementLine& b, std::vector<size_t>& scratch);

/// Levenshtein distance of two ASCII texts by rows, and by 128-bit vectors when the shorter fits.
size_t ascii_edit_distance(std::string_view a, std::string_view b, std::vector<size_t>& scratch);

}
