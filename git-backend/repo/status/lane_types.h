#pragma once

// The entries of the two status lanes as the backend builds them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace git_backend::repo::status {

/// Kinds in the order that decides which entry of a path survives de-duplication.
enum class Kind : uint8_t { Untracked, Modified, Added, Deleted, Renamed, Conflicted };

/// Which index stages an unmerged path has.
enum class Conflict : uint8_t { BothDeleted, AddedByUs, DeletedByThem, AddedByThem, DeletedByUs, BothAdded, BothModified };

struct Entry {
    std::string path; // work-tree relative, "/"-separated bytes
    Kind kind = Kind::Modified;
    std::optional<Conflict> conflict;
    bool resolved_in_worktree = false;
    bool operator==(Entry const&) const = default;
};

using Lane = std::vector<Entry>;

struct Lanes {
    Lane staged;
    Lane unstaged;
};

}
