#pragma once

// The cached tree ids git keeps in its index file: for every folder whose
// entries have not changed since a tree was last written from the index, the
// id of that tree. Comparing HEAD's tree against the index can skip every
// folder whose cached id equals HEAD's, as git's own status does.

#include <git2/oid.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo::status {

/// One folder of the index with the tree id it is known to equal, if any.
struct CacheTreeNode {
    std::string name;
    std::optional<git_oid> id;
    std::vector<CacheTreeNode> children; // sorted by name

    /// The sub-folder called `child`, or null.
    CacheTreeNode const* child(std::string_view child) const;
};

/// Parses the cached trees of an index file's bytes; none when the file
/// holds no such record, or when its format is one this reader does not
/// know (then nothing can be skipped, which is always correct).
std::optional<CacheTreeNode> parse_cache_tree(std::string_view index_bytes);

/// Reads the index file and parses its cached trees, provided the file still
/// has the checksum `expected` (the index the caller holds in memory).
std::optional<CacheTreeNode> read_cache_tree(std::filesystem::path const& index_file, git_oid const& expected);

}
