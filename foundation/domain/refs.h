#pragma once

// The named refs of a repository: local branches with upstreams, remote-tracking
// branches, local and remote tags, remotes and per-ref sidebar metadata. All
// names are short names (no refs/heads/, refs/remotes/ or refs/tags/ prefix).

#include "foundation/domain/commit_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// The upstream of a local branch: a branch on a remote.
struct Upstream {
    std::string remote;
    std::string branch;

    /// Splits git's short upstream name at its first slash; absent when there is
    /// none (an upstream that is a local branch is not represented).
    static std::optional<Upstream> from_short_name(std::string_view short_name);

    std::string debug_text() const;
    friend bool operator==(Upstream const&, Upstream const&) = default;
};

/// Commit counts between a branch and its upstream.
struct UpstreamDivergence {
    uint64_t ahead = 0;
    uint64_t behind = 0;

    std::string debug_text() const;
    friend bool operator==(UpstreamDivergence const&, UpstreamDivergence const&) = default;
};

/// A local branch.
struct Branch {
    std::string name;
    CommitId target;
    std::optional<Upstream> upstream;
    std::optional<UpstreamDivergence> divergence;

    std::string debug_text() const;
    friend bool operator==(Branch const&, Branch const&) = default;
};

/// A remote-tracking branch.
struct RemoteBranch {
    std::string remote;
    std::string name;
    CommitId target;

    std::string debug_text() const;
    friend bool operator==(RemoteBranch const&, RemoteBranch const&) = default;
};

/// A local tag; `target` is the peeled object.
struct Tag {
    std::string name;
    CommitId target;

    std::string debug_text() const;
    friend bool operator==(Tag const&, Tag const&) = default;
};

/// A tag as a remote lists it; `target` is not peeled.
struct RemoteTag {
    std::string remote;
    std::string name;
    CommitId target;

    std::string debug_text() const;
    friend bool operator==(RemoteTag const&, RemoteTag const&) = default;
};

/// A configured remote.
struct Remote {
    std::string name;
    std::optional<std::string> url;

    std::string debug_text() const;
    friend bool operator==(Remote const&, Remote const&) = default;
};

/// The tip commit's author, committer date and subject, shown beside a ref.
struct RefMetadata {
    std::string author;
    int64_t committed_at = 0;
    std::string summary;

    std::string debug_text() const;
    friend bool operator==(RefMetadata const&, RefMetadata const&) = default;
};

}
