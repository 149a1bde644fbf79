#pragma once

// Highlighting a window of a very long line (megabytes on one line) in a
// language painted by the keyword heuristic. Whether the window starts inside
// a string or a comment depends on everything before it, so the line is
// scanned once from its start with a small lexical state machine, in chunks
// of 256 KiB, keeping the state at checkpoints about every 32 KiB; each
// request scans on only as far as no earlier one did, restarts at the last
// checkpoint before its window, finishes the string or comment open there
// and tokenises the rest with the line heuristic. Per thread, 16 lines are
// remembered.

#include "foundation/file_diff/line_text.h"
#include "syntax/language/diff_syntax_language.h"
#include "syntax/palette/syntax_palette.h"

#include <optional>
#include <vector>

namespace syntax {

inline constexpr uint64_t streamed_scan_chunk_bytes = 262'144;
inline constexpr uint64_t streamed_checkpoint_bytes = 32'768;
inline constexpr size_t streamed_line_cache_capacity = 16;

using ByteWindow = std::pair<uint64_t, uint64_t>;

/// The runs of the `resolved` window relative to its start; none when the
/// line's bytes cannot be read.
std::optional<std::vector<SyntaxHighlightRun>> syntax_highlights_for_streamed_line_slice_heuristic(
    SyntaxHighlightPalette const& palette, foundation::file_diff::FileDiffLineText const& text,
    DiffSyntaxLanguage language, ByteWindow requested, ByteWindow resolved);

/// The tokens of the same window, before they become runs.
std::optional<std::vector<SyntaxToken>> streamed_line_slice_tokens(foundation::file_diff::FileDiffLineText const& text,
    DiffSyntaxLanguage language, ByteWindow requested, ByteWindow resolved);

struct StreamedLineCacheCounts {
    size_t hits = 0;
    size_t misses = 0;
    size_t evictions = 0;
    size_t entries = 0;
};
StreamedLineCacheCounts streamed_line_cache_counts();

}
