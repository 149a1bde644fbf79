#pragma once

// Building a classified, blocked three-way (or two-way) merge plan from texts.

#include "foundation/file_diff/matching.h"
#include "foundation/merge/plan/model.h"
#include "foundation/merge/plan/pins.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace foundation::merge {

enum class ConflictStyle : uint8_t {
    Merge = 0,
    Diff3 = 1,
    Zdiff3 = 2,
};

/// How an undecided block is rendered: markers, or one side, or both.
enum class MergeFavor : uint8_t {
    None = 0,
    Ours = 1,
    Theirs = 2,
    Union = 3,
};

/// The labels written after the conflict markers.
struct MergeLabels {
    std::optional<std::string> local;
    std::optional<std::string> base;
    std::optional<std::string> remote;
    bool operator==(MergeLabels const&) const = default;
};

struct MergeOptions {
    MergeLabels labels;
    size_t marker_size = 7;
    file_diff::DiffAlgorithm diff_algorithm = file_diff::DiffAlgorithm::Myers;
    bool refine_alignment = true;
    ConflictStyle conflict_style = ConflictStyle::Merge;
    MergeFavor favor = MergeFavor::None;
    bool operator==(MergeOptions const&) const = default;
};

/// The style a merge tool argument word names ("merge", "diff3", "zdiff3").
std::optional<ConflictStyle> parse_conflict_style(std::string_view word);

/// The merge plan of the texts; a two-way plan when `base` is absent.
MergePlan build_merge_plan_with_alignments(std::optional<std::string_view> base, std::string_view local,
    std::string_view remote, file_diff::DiffAlgorithm algorithm, bool refine_alignment,
    std::span<ManualAlignment const> alignments);

/// The same over shared texts, which the plan then shares instead of copying.
MergePlan build_merge_plan_shared(std::optional<SharedText> base, SharedText local, SharedText remote,
    file_diff::DiffAlgorithm algorithm, bool refine_alignment, std::span<ManualAlignment const> alignments);

/// The line ending of a plan over these texts: CR LF when it is the majority ending.
std::string_view plan_line_ending(std::optional<std::string_view> base, std::string_view local, std::string_view remote);

/// Whether a block with these rows is a conflict whose differences are whitespace only.
bool rows_are_whitespace_conflict(std::span<AlignedRow const> rows, bool has_base);

}
