#pragma once

// The line-level model of one file merge: the three texts, their lines
// aligned into rows, and the rows grouped into classified blocks that carry
// the sources of their merged text.

#include "foundation/merge/plan/selection.h"
#include "foundation/util/shared_string.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::merge {

/// A shared immutable text; copies of a plan share it.
using SharedText = SharedString;

/// One row of the alignment: at most one line of each side, with their comparisons.
struct AlignedRow {
    std::optional<size_t> a;
    std::optional<size_t> b;
    std::optional<size_t> c;
    bool equal_ab = false;
    bool equal_ac = false;
    bool equal_bc = false;
    bool whitespace_equal_ab = false;
    bool whitespace_equal_ac = false;
    bool whitespace_equal_bc = false;
    bool whitespace_a = false;
    bool whitespace_b = false;
    bool whitespace_c = false;

    std::optional<size_t> const& cell(MergeSource side) const
    {
        return side == MergeSource::A ? a : side == MergeSource::B ? b : c;
    }
    std::optional<size_t>& cell(MergeSource side)
    {
        return side == MergeSource::A ? a : side == MergeSource::B ? b : c;
    }
    bool has_any_cell() const { return a || b || c; }
    bool operator==(AlignedRow const&) const = default;
};

enum class MergeBlockClassification : uint8_t {
    Default = 0,
    NoChange = 1,
    BChanged = 2,
    CChanged = 3,
    BCChanged = 4,
    BCChangedAndEqual = 5,
    BDeleted = 6,
    CDeleted = 7,
    BCDeleted = 8,
    BChangedCDeleted = 9,
    CChangedBDeleted = 10,
    BAdded = 11,
    CAdded = 12,
    BCAdded = 13,
    BCAddedAndEqual = 14,
};

std::string_view classification_name(MergeBlockClassification classification);

/// Identity of a block across re-plans: its content fingerprint and its rank among equal blocks.
struct MergeBlockId {
    uint64_t fingerprint = 0;
    uint32_t occurrence = 0;
    bool operator==(MergeBlockId const&) const = default;
};

/// A half-open range of row indices.
struct RowRange {
    size_t start = 0;
    size_t end = 0;
    size_t size() const { return end > start ? end - start : 0; }
    bool operator==(RowRange const&) const = default;
};

struct MergeBlock {
    MergeBlockId id;
    RowRange rows;
    MergeBlockClassification classification = MergeBlockClassification::Default;
    bool is_delta = false;
    bool original_conflict = false;
    bool whitespace_conflict = false;
    OrderedSelection automatic_selection;
    OrderedSelection selection;
    std::optional<std::string> manual_content;
    bool operator==(MergeBlock const&) const = default;
};

struct MergePlan {
    std::optional<SharedText> base;
    SharedText local;
    SharedText remote;
    std::vector<AlignedRow> rows;
    std::vector<MergeBlock> blocks;
    std::vector<size_t> unresolved_blocks;
    std::string_view line_ending = "\n";

    bool has_base() const { return base.has_value(); }
    std::string_view base_text() const { return base ? base->view() : std::string_view(); }
    std::string_view local_text() const { return local.view(); }
    std::string_view remote_text() const { return remote.view(); }
    /// The text at a side position (A, B, C) of this plan.
    std::string_view side_text(MergeSource side) const;

    /// Lists the blocks whose selection is empty and that have no manual content.
    void refresh_unresolved_blocks();
    /// Recomputes every block's identity from its rows and class.
    void refresh_block_ids();
    bool operator==(MergePlan const&) const = default;
};

/// The three line lists of a plan's sides A, B and C.
struct SideLines {
    std::vector<std::string_view> a;
    std::vector<std::string_view> b;
    std::vector<std::string_view> c;

    std::vector<std::string_view> const& of(MergeSource side) const
    {
        return side == MergeSource::A ? a : side == MergeSource::B ? b : c;
    }
    static SideLines of_plan(MergePlan const& plan);
};

/// The line of a row's cell on a side, when present and in range.
std::optional<std::string_view> cell_line(AlignedRow const& row, MergeSource side, SideLines const& lines);

/// FNV-1a fingerprint of a block's class and row texts.
uint64_t fingerprint(std::span<AlignedRow const> rows, MergeBlockClassification classification, SideLines const& lines);

/// Gives every block its identity: fingerprint and occurrence among equal fingerprints so far.
void assign_block_ids(std::vector<MergeBlock>& blocks, std::vector<AlignedRow> const& rows, SideLines const& lines);

}
