#pragma once

// Helpers the result handlers of local actions, git commands and commits
// share: marking every region of a conflict resolved after a whole-file
// checkout, and reporting a push after commit that did not happen.

#include "state/model/app.h"
#include "state/msg/effect.h"

#include <optional>
#include <string>
#include <vector>

namespace state::reducer::completions {

/// Gives every region the resolution (regions without a base are left alone for "pick base");
/// returns the number of regions that changed.
size_t resolve_every_block(std::vector<foundation::conflict_session::ConflictRegion>& regions, ConflictRegionResolution const& resolution);

/// Records a push after commit that was refused or failed: the lease to offer, the repository's error
/// text and a failed log entry; asks for the repository's full refresh.
void report_blocked_push(EffectList& effects, std::vector<RepoState>& repos, RepoId repo_id, std::string summary,
    std::optional<ForcePushLease> lease, std::optional<foundation::Error> const& error);

/// Keeps a ready blame on show while the blame is loaded again, and marks it for reloading.
void set_blame_aside(HistoryState& history);

}
