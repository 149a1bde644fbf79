#pragma once

// Reads of the object database for diff sides: revisions, first parents,
// tree entries and blob bytes. "None" answers mean the thing is not there.

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace git_backend::repo::diff::blobs {

/// The blob of a path at a revision.
struct TreeBlob {
    std::string data;
    std::string id; // abbreviated as git abbreviates it here
    uint16_t mode = 0;
};

struct TreeEntry {
    std::string name;
    uint16_t mode = 0;
    git_oid id {};
};

/// "HEAD", a full 40-digit id, or a reference name; none when it names nothing.
foundation::Result<std::optional<git_oid>> revision_id(git_repository* repo, std::string_view revision);
/// The first parent's full id of a commit revision; none for a root commit.
foundation::Result<std::optional<std::string>> first_parent(git_repository* repo, std::string_view revision);
/// The tree entry of a path at a revision.
foundation::Result<std::optional<TreeEntry>> tree_entry(git_repository* repo, std::string_view revision, std::string_view path);
/// The bytes of a blob; none when missing or not a blob.
foundation::Result<std::optional<std::string>> blob_bytes(git_repository* repo, git_oid const& id);
/// The blob of a path at a revision; none for a missing path, a folder or a submodule.
foundation::Result<std::optional<TreeBlob>> revision_path_blob(git_repository* repo, std::string_view revision, std::string_view path);

/// The abbreviated name of an object, as git would print it in this repository.
std::string abbreviated(git_repository* repo, git_oid const& id);

}

namespace git_backend::repo::diff::synthetic {

/// The hunk range of a side of n lines ("1,0", "1" or "1,n").
std::string range(size_t lines);
/// git's unified diff of a file that exists on one side only, as one hunk.
std::string unified_text(std::string_view path, std::string_view text, bool deleted, uint32_t mode, std::string_view id);

}
