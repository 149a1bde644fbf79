#pragma once

// The submodules of a repository, read through libgit2 only: the gitlinks of
// the index joined with the submodules declared in .gitmodules, descending
// into every checked-out submodule so that nested ones are listed too.

#include "foundation/domain/commit_id.h"
#include "foundation/domain/status.h"
#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace git_backend::repo::submodules {

/// The 40-character text of an object id as a `CommitId`.
foundation::CommitId commit_id(git_oid const& id);

/// Orders paths component by component, each component by its bytes.
struct PathOrder {
    bool operator()(std::string const& a, std::string const& b) const;
};

/// Whether `path` begins with every component of `prefix` (equal paths included).
bool starts_with_components(std::filesystem::path const& path, std::filesystem::path const& prefix);

/// One submodule declared in .gitmodules.
struct Declared {
    std::string name;
    std::filesystem::path path;
    /// A ".git" entry is present at the path in the work tree.
    bool checked_out = false;
    /// The configured URL; none when it is missing or empty.
    std::optional<std::string> url;
};

/// The submodules declared in the repository's .gitmodules, in libgit2's order; none without the file.
foundation::Result<std::vector<Declared>> declared(git_repository* repo);

/// The repository checked out at `relative` in the work tree; nothing when none is there.
foundation::Result<std::optional<libgit::Repository>> open_gitlink(git_repository* repo, std::filesystem::path const& relative);

/// The repository of a declared submodule; nothing unless it exists and is checked out.
foundation::Result<std::optional<libgit::Repository>> open_configured(git_repository* repo, Declared const& submodule);

}

namespace git_backend::repo::submodules::listing {

/// What the index says about one gitlink path.
struct Gitlink {
    std::optional<git_oid> id;
    bool conflicted = false;

    /// The null commit id, forty "0".
    static foundation::CommitId null();
};

using GitlinkMap = std::map<std::string, Gitlink, PathOrder>;

/// The gitlinks of the repository's index (HEAD's tree without an index file).
foundation::Result<GitlinkMap> index_gitlinks(git_repository* repo, foundation::CancellationToken const& token);

/// Appends the rows of the repository and, recursively, of its checked-out submodules.
foundation::Result<void> collect(git_repository* repo, std::filesystem::path const& prefix, std::vector<foundation::Submodule>& rows,
    foundation::CancellationToken const& token);

/// Every submodule row of the repository, nested ones included, sorted by path.
foundation::Result<std::vector<foundation::Submodule>> list(git_repository* repo, foundation::CancellationToken const& token);

}
