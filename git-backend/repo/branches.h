#pragma once

// Local branches with their upstreams and ahead/behind counts.

#include "foundation/domain/refs.h"
#include "foundation/error/error.h"
#include "git-backend/repo/handle.h"
#include "git-backend/repo/stamp.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace git_backend::repo::branches {

/// Hands out one shared id text per commit within one listing.
class TipIds {
public:
    foundation::CommitId get(git_oid const& id);

private:
    std::unordered_map<std::string, foundation::CommitId> m_map;
    std::optional<std::pair<git_oid, foundation::CommitId>> m_last;
};

struct BranchConfigCacheEntry {
    stamp::RepoFileStamp config_stamp;
    stamp::RepoFileStamp worktree_config_stamp;
    bool has_branch_sections = false;
};

struct BranchConfigCache {
    std::mutex mutex;
    std::optional<BranchConfigCacheEntry> entry;
};

/// Splits "remote/branch/name" at its first slash; none without one.
std::optional<foundation::Upstream> parse_upstream_short(std::string_view text);

/// The divergence that git's "%(upstream:track)" text describes; none for "gone" or nonsense.
std::optional<foundation::UpstreamDivergence> parse_track(std::string_view text);

/// The upstream of a local branch reference and the id of its tracking reference.
foundation::Result<std::optional<std::pair<foundation::Upstream, git_oid>>> upstream_of(git_repository* repo, git_reference* branch);

/// How many commits are reachable from `a` and not from `b`.
foundation::Result<uint64_t> divergence(git_repository* repo, git_oid const& a, git_oid const& b);

/// The local branches through libgit2's reference iteration, by full name.
foundation::Result<std::vector<foundation::Branch>> branches_with_library(git_repository* repo, bool with_upstreams);

/// The branches of the loose files under refs/heads, sorted by name, and whether
/// they are all the branches there are (false on a symbolic or unusual file).
foundation::Result<std::pair<std::vector<foundation::Branch>, bool>> loose_branches(std::filesystem::path const& heads);

/// Whether the configuration has any "branch" section, cached on the config files' stamps.
foundation::Result<bool> has_branch_sections(SharedRepo const& shared, BranchConfigCache& cache);

/// The branch lines of `git for-each-ref` with the four-field format.
foundation::Result<std::vector<foundation::Branch>> parse_for_each_ref(std::string_view text);

/// The (short name, tip metadata) pairs of `git for-each-ref` lines with four NUL-separated
/// fields; malformed lines are skipped.
std::vector<std::pair<std::string, foundation::RefMetadata>> parse_ref_metadata(std::string_view text);

/// The upstream divergence of the checked-out branch; none when detached or without upstream.
foundation::Result<std::optional<foundation::UpstreamDivergence>> head_upstream_divergence(git_repository* repo);

}
