#pragma once

// The commit walks behind history pages. Both walks are incremental: they
// read one commit per entry yielded, ordered by a priority queue on
// committer time as git's own log does, so the first page never waits for
// the whole history to be read.

#include "foundation/error/error.h"
#include "foundation/services/cancellation.h"
#include "git-backend/repo/libgit.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

namespace git_backend::repo::log {

/// One commit as a walk yields it, with the raw object bytes it read.
struct WalkEntry {
    git_oid id {};
    std::vector<git_oid> parents; // first parent only in a first-parent walk
    std::optional<int64_t> time;
    std::string raw; // the commit object's data
};

/// Shared, sorted list of the shallow commits (empty for a complete repository).
using ShallowSet = std::shared_ptr<std::vector<git_oid> const>;
/// Shared list of tip ids.
using TipList = std::shared_ptr<std::vector<git_oid> const>;

struct OidHash {
    size_t operator()(git_oid const& id) const noexcept;
};
struct OidEqual {
    bool operator()(git_oid const& a, git_oid const& b) const noexcept { return git_oid_equal(&a, &b); }
};

/// A history walk that owns its own repository handle, so it can be saved
/// between pages and resumed on another thread.
class LogWalk {
public:
    enum class Order : uint8_t {
        DateOrder, // every parent, newest committer time first
        CommitTime, // the walk used for shallow repositories and first-parent pages
    };

    /// Builds a walk from the tips (duplicates ignored). Fails with the
    /// library prefix and "walk: " when a tip cannot be read.
    static foundation::Result<std::unique_ptr<LogWalk>> build(std::filesystem::path const& git_dir,
        std::vector<git_oid> const& tips, Order order, bool first_parent, ShallowSet shallow);

    /// The next entry; nothing at the end. Fails with the library prefix and
    /// "walk: " when a commit cannot be read.
    foundation::Result<std::optional<WalkEntry>> next();

    Order order() const { return m_order; }

private:
    LogWalk() = default;
    foundation::Result<void> enqueue(git_oid const& id, bool is_tip);
    foundation::Result<bool> read(git_oid const& id, std::string& raw);
    bool is_shallow(git_oid const& id) const;

    struct Queued {
        int64_t time;
        uint64_t seq;
        git_oid id;
        std::string raw;
    };
    struct Newer {
        bool operator()(Queued const& a, Queued const& b) const
        {
            if (a.time != b.time)
                return a.time < b.time;
            return a.seq > b.seq;
        }
    };

    Order m_order = Order::DateOrder;
    bool m_first_parent = false;
    ShallowSet m_shallow;
    libgit::Repository m_repo;
    libgit::Odb m_odb;
    std::priority_queue<Queued, std::vector<Queued>, Newer> m_heap;
    std::deque<Queued> m_fifo;
    std::unordered_set<git_oid, OidHash, OidEqual> m_seen;
    uint64_t m_seq = 0;
};

}
