#pragma once

// Line matching for the diff and merge engine: the Myers shortest edit script
// and a histogram matcher that anchors on rare shared lines and falls back to
// Myers. Both are pure functions over borrowed lines.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace foundation::file_diff {

enum class LineEditKind : uint8_t {
    Equal = 0,
    Insert = 1,
    Delete = 2,
};

/// One step of an edit script; an absent line reads as the empty text.
struct LineEdit {
    std::optional<std::string_view> old;
    std::optional<std::string_view> new_;
    LineEditKind kind = LineEditKind::Equal;

    static LineEdit equal(std::string_view o, std::string_view n) { return { o, n, LineEditKind::Equal }; }
    static LineEdit insert(std::string_view n) { return { std::nullopt, n, LineEditKind::Insert }; }
    static LineEdit remove(std::string_view o) { return { o, std::nullopt, LineEditKind::Delete }; }
    bool operator==(LineEdit const&) const = default;
};

enum class DiffAlgorithm : uint8_t {
    Myers = 0,
    Histogram = 1,
};

using Lines = std::span<std::string_view const>;

/// The furthest-reaching positions of every pass of a Myers search, pass after pass.
struct Trace {
    std::vector<uint32_t> positions;

    /// Appends pass d: V[offset + k] for k = -d, -d + 2, ..., d.
    void record(std::span<uint32_t const> v, size_t offset, uint32_t d);
    /// The recorded position of diagonal k in pass d.
    uint32_t at(uint32_t d, int64_t k) const;
};

/// The Myers shortest edit script turning `old_lines` into `new_lines`.
std::vector<LineEdit> myers_edits(Lines old_lines, Lines new_lines);

/// Common prefix, all remaining old lines deleted, remaining new lines inserted, common suffix.
std::vector<LineEdit> myers_fallback_edits(Lines old_lines, Lines new_lines);

/// Appends the histogram edit script of the two sequences to `output`; callers start with depth 0.
void histogram(Lines old_lines, Lines new_lines, uint32_t depth, std::vector<LineEdit>& output);

/// The algorithm a name stands for; `lenient` also accepts git's other names.
std::optional<DiffAlgorithm> parse_diff_algorithm(bool lenient, std::string_view name);

/// Length of the common prefix of two line sequences.
size_t common_prefix(Lines a, Lines b);
/// Length of the common suffix, never overlapping a prefix of length `prefix`.
size_t common_suffix(Lines a, Lines b, size_t prefix);

}
