#pragma once

// Carrying the user's decisions from the session of a conflicted file into
// the session built when the file is loaded again. Regions are matched by
// their texts: in place when every region still matches, else by merge-plan
// block, by regions whose texts are unique, and, after a session that was
// read from conflict markers alone, by the lines the regions cover.

#include "state/msg/record_types.h"

#include <optional>
#include <vector>

namespace state::reducer::conflict {

/// A session read from the conflict markers of the working-tree text alone, without index stages.
bool is_marker_only(ConflictSession const& session);

/// The old region's resolution as the new session reads it: a source list chosen in a session
/// without base is renumbered when it moves into one with a base.
ConflictRegionResolution carried_resolution(foundation::conflict_session::ConflictRegion const& old_region, bool old_marker_only,
    bool new_has_base);

/// For each new region, the decision the old regions covering its lines agree on, if any.
std::vector<std::optional<ConflictRegionResolution>> carry_provisional_by_source_overlap(ConflictSession const& reference,
    std::vector<foundation::conflict_session::ConflictRegionSourceRanges> const& new_ranges, bool new_has_base);

/// Carries the decisions of `reference` into `session`, a new session of the same file.
void carry_decisions(ConflictSession const& reference, ConflictSession& session);

}
