#pragma once

// The rows of the sidebar's file browser: a folder tree flattened with
// folders before files at every level, both in byte order of their names.

#include "foundation/domain/status.h"
#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace git_backend::repo::file_browser {

struct Folder {
    std::map<std::string, Folder> directories;
    std::set<std::string> files;

    /// Adds a "/"-separated path as a file or a directory.
    void add(std::string_view path, bool directory);
    /// Appends the rows of this folder's contents.
    void flatten_into(std::string const& prefix, uint64_t depth, std::vector<foundation::FileEntry>& out) const;
};

/// Fills a folder from a tree, recursively; submodule entries are skipped.
foundation::Result<void> fill_from_tree(git_repository* repo, git_oid const& tree, Folder& folder);

/// The work tree's files and folders, ignored ones left out.
foundation::Result<std::vector<foundation::FileEntry>> list_worktree_files(git_repository* repo);

/// The files and folders of a commit's tree.
foundation::Result<std::vector<foundation::FileEntry>> list_tree_files_at_commit(git_repository* repo, std::string_view commit_id);

}
