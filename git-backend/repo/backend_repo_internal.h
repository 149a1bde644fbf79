#pragma once

// Operations the areas of the backend build on that are not part of the
// repository interface: other areas' files (pushes, submodules, the sequencer)
// and the tests reach them here, through the public side of `BackendRepo`.

#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"
#include "git-backend/repo/backend_repo.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo {

/// The status of the work tree and index through the repository's own caches.
foundation::Result<foundation::RepoStatus> status_cancellable_impl(BackendRepo& repo, foundation::CancellationToken const& token);
/// Whether the index holds unmerged entries.
bool index_has_conflicts(BackendRepo const& repo);
/// Every submodule, nested ones included, sorted by path; `Cancelled` once the token is set.
foundation::Result<std::vector<foundation::Submodule>> list_submodules_cancellable_impl(BackendRepo& repo, foundation::CancellationToken const& token);
/// The checked-out branch; none while HEAD is detached.
foundation::Result<std::optional<std::string>> checked_out_branch(BackendRepo& repo);
/// The upstream of a local branch read afresh; none without one.
foundation::Result<std::optional<foundation::Upstream>> upstream_of(BackendRepo& repo, std::string_view branch);
/// Pushes HEAD to `branch` of `remote`; `extra` holds options separated by single blanks.
foundation::Result<foundation::CommandOutput> push_head(BackendRepo& repo, std::string_view remote, std::string_view branch, std::string_view extra, bool with_output);
/// The tip of `branch` on `remote` as the remote has it now; none when the remote lacks the
/// branch. Fetches into FETCH_HEAD only: no remote-tracking reference changes.
foundation::Result<std::optional<foundation::CommitId>> remote_tip(BackendRepo& repo, std::string_view remote, std::string_view branch);
/// The full id of the commit a (checked) revision names, as git resolves it.
foundation::Result<foundation::CommitId> resolve_commit(BackendRepo& repo, std::string_view revision);

}
