#pragma once

// The old and new sides of a diff target's one file, and the files that hold
// them for side-by-side views, previews and images.

#include "foundation/domain/diff.h"
#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace git_backend::repo::diff::sides {

struct Missing {
};
struct WorkTree {
    std::filesystem::path path; // repository-relative
};
struct Blob {
    git_oid id {};
};
using SideSource = std::variant<Missing, WorkTree, Blob>;

struct Sides {
    std::filesystem::path display_path;
    std::filesystem::path side_path;
    SideSource old_side;
    SideSource new_side;
};

/// The path relative to the work tree; an error for a path outside it.
foundation::Result<std::filesystem::path> repo_relative(std::filesystem::path const& path, std::filesystem::path const& workdir);

/// Where each side of the target's file comes from; none for a target without one file.
foundation::Result<std::optional<Sides>> decide(std::filesystem::path const& workdir, git_repository* repo,
    foundation::DiffTarget const& target, bool preview);

/// The absolute path of a work-tree file when it is a regular file (links followed).
std::optional<std::filesystem::path> worktree_file(std::filesystem::path const& workdir, std::filesystem::path const& path);

/// A cache file holding a blob, named from the work tree, the path and the id; none when not a blob.
foundation::Result<std::optional<std::filesystem::path>> cached_object_file(std::filesystem::path const& workdir, git_repository* repo,
    git_oid const& id, std::filesystem::path const& path);

/// A cache file holding the work-tree file converted to its repository form, and its identity.
foundation::Result<std::optional<std::pair<std::filesystem::path, std::string>>> cached_worktree_file(std::filesystem::path const& workdir,
    git_repository* repo, std::filesystem::path const& path);

/// A fixed 64-bit hash of the display path and both sources: equal values mean equal sources.
uint64_t content_signature(std::filesystem::path const& display_path, std::optional<foundation::FileDiffTextSource> const& old_source,
    std::optional<foundation::FileDiffTextSource> const& new_source);

/// The cache file name's suffix: "." and the extension of the last component, or nothing.
std::string suffix_of(std::filesystem::path const& path);

/// The private folder of the diff-side cache files under the system temporary directory.
foundation::Result<std::filesystem::path> cache_dir();

}
