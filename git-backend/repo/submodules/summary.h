#pragma once

// What a submodule's pointer moves between and what changed inside the
// submodule over that move, for the diff pane: in the work tree (HEAD's
// pointer, the index's and the checked-out commit) or for one commit against
// its first parent.

#include "foundation/domain/commit_id.h"
#include "foundation/domain/diff.h"
#include "foundation/domain/status.h"
#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace git_backend::repo {
class BackendRepo;
}

namespace git_backend::repo::submodules {

/// The commit a commit's tree records at `path`; absent when the entry is missing or not a gitlink.
foundation::Result<std::optional<foundation::CommitId>> pointer_in(git_repository* repo, git_oid const& commit, std::filesystem::path const& path);

/// `pointer_in` for the commit a revision text names.
foundation::Result<std::optional<foundation::CommitId>> pointer_at(git_repository* repo, std::string_view revision, std::filesystem::path const& path);

}

namespace git_backend::repo::submodules::summary {

/// Whether the text names a commit present in the submodule's repository.
bool available(git_repository* submodule, std::string_view id);

/// One pointer move with its inner changes, or the reason it has none.
foundation::Result<foundation::SubmoduleDiffRange> range(std::filesystem::path const& directory, git_repository* submodule,
    foundation::SubmoduleDiffRangeKind kind, std::optional<foundation::CommitId> const& from, std::optional<foundation::CommitId> const& to,
    std::optional<std::string> reason);

/// The summary of a submodule in the work tree, or of the pointer a commit records.
foundation::Result<foundation::SubmoduleDiffSummary> summarize(BackendRepo& repo, foundation::DiffTarget const& target);

}
