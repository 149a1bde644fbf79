#pragma once

// The model of one conflicted file as the conflict resolver works on it: the
// three index stages and the working-tree file, the strategy, the conflict
// regions with one resolution each and, for text merges that are affordable,
// the merge plan kept in step with the regions.

#include "foundation/conflict_session/payload.h"
#include "foundation/conflict_session/region.h"
#include "foundation/conflict_session/strategy.h"
#include "foundation/domain/status.h"
#include "foundation/merge/plan/model.h"
#include "foundation/merge/plan/pins.h"
#include "foundation/merge/plan/plan.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace foundation::conflict_session {

class ConflictSession {
public:
    std::filesystem::path path;
    FileConflictKind conflict_kind = FileConflictKind::BothModified;
    ConflictResolverStrategy strategy = ConflictResolverStrategy::FullTextResolver;
    ConflictPayload base = AbsentPayload {};
    ConflictPayload ours = AbsentPayload {};
    ConflictPayload theirs = AbsentPayload {};
    std::optional<ConflictPayload> current;
    std::optional<SharedString> marker_projection;
    std::vector<ConflictRegion> regions;
    std::vector<ConflictRegionSourceRanges> region_source_ranges;
    std::optional<merge::MergePlan> merge_plan;
    std::optional<MergePlanFallbackReason> merge_plan_fallback;
    std::vector<size_t> region_plan_blocks;
    bool has_pending_structural_edits = false;
    merge::ManualAlignmentList manual_alignments;

    /// A session from the stage payloads, with the whole-file region where the strategy has one.
    static ConflictSession with_payloads(std::filesystem::path path, FileConflictKind kind, ConflictPayload base,
        ConflictPayload ours, ConflictPayload theirs, std::optional<ConflictPayload> current);
    /// A session whose regions are read from a working-tree text with conflict markers; no plan.
    static ConflictSession from_merged_shared_text(std::filesystem::path path, FileConflictKind kind,
        ConflictPayload base, ConflictPayload ours, ConflictPayload theirs, SharedString merged);
    /// A session with its merge plan, and the choices the working-tree text already shows applied.
    static ConflictSession from_stage_inputs_with_current(std::filesystem::path path, FileConflictKind kind,
        ConflictPayload base, ConflictPayload ours, ConflictPayload theirs, std::optional<ConflictPayload> current);

    /// Replaces the regions and their line ranges by the conflicts of a marked text.
    void parse_regions_from_shared_text(SharedString text);

    /// Builds the plan afresh (or falls back to a marker projection) and re-reads the regions from it.
    void rebuild_merge_plan(merge::MergeOptions const& options);
    /// Region of a block takes the block's selection.
    void sync_region_from_plan_block(size_t block);
    /// A resolution as plan sources; absent for resolutions that are texts, or `PickBase` without base.
    std::optional<merge::OrderedSelection> as_selection(ConflictRegionResolution const& resolution) const;
    /// Blocks take their regions' resolutions.
    void sync_merge_plan_from_regions();
    /// Sets a region's sources and mirrors them into its block; whether anything changed.
    bool replace_region_selection(size_t region, merge::OrderedSelection selection);
    /// Regions still to be decided.
    size_t unsolved_count() const;

    /// Carries block decisions and region resolutions over from an earlier session by block identity.
    void restore_plan_decisions_from(ConflictSession const& earlier);
    /// Replaces the manual alignments, rebuilds the plan and restores the decisions.
    void replan_with(merge::ManualAlignmentList alignments, merge::MergeOptions const& options);
    /// Inserts an alignment in order and re-plans; false when it is empty or overlaps another.
    bool add_manual_alignment(merge::ManualAlignment alignment, merge::MergeOptions const& options);

    /// Settles open regions by the safe rules; the number settled.
    size_t auto_resolve_safe_with_options(bool whitespace_rule);
    /// Settles open regions whose subchunks all merge; the number settled.
    size_t auto_resolve_pass2();

    /// Reshapes the plan after region `region` was split into `parts` regions; false when it cannot.
    bool reconcile_merge_plan_after_split(std::vector<size_t> const& old_mapping, size_t region, size_t parts);
    /// Reshapes the plan after regions `region` and `region + 1` were joined; false when it cannot.
    bool reconcile_merge_plan_after_join(std::vector<size_t> const& old_mapping, size_t region);

    friend bool operator==(ConflictSession const&, ConflictSession const&) = default;
};

namespace build {
/// The one region of a file kept or deleted whole; absent for other strategies and binary stages.
std::optional<ConflictRegion> whole_file_region(ConflictResolverStrategy strategy, ConflictPayload const& base,
    ConflictPayload const& ours, ConflictPayload const& theirs);
}

/// The line count of a text: line feeds, plus one for a last line without one.
size_t region_line_count(std::string_view text);

}
