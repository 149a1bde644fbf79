#pragma once

// The commit walks behind history pages. Both are incremental where the
// repository allows: the commit-time walk reads one commit per entry it
// yields, ordered by committer time as git's plain log is; the date-order
// walk is topological (no commit before any of its children that the walk
// reaches) and otherwise newest first, like `git log --date-order`.

#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"
#include "git-backend/repo/log/commit_bytes.h"
#include "git-backend/repo/log/commit_reader.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

namespace git_backend::repo::log {

/// One commit as a walk yields it.
struct WalkEntry {
    git_oid id {};
    std::vector<git_oid> parents; // first parent only in a first-parent walk
    std::optional<int64_t> time;
    std::string raw; // the commit object's data when the walk read it just now; empty otherwise
    std::optional<CommitHeadline> headline; // kept instead when the walk read the commit long before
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

/// The `Backend` error of a failed walk: the library prefix, `words`, then the failure's text.
foundation::Error walk_error(std::string_view words, std::string_view text);

/// A history walk that owns its object store handle, so it can be saved
/// between pages and resumed on another thread.
class LogWalk {
public:
    enum class Order : uint8_t {
        DateOrder,
        CommitTime,
    };

    virtual ~LogWalk() = default;
    /// The next entry; nothing at the end. Fails with the failure's text.
    virtual std::expected<std::optional<WalkEntry>, ReadFailure> next() = 0;
    virtual Order order() const = 0;
};

/// Newest committer time first, reading each commit as it is queued.
class CommitTimeWalk final : public LogWalk {
public:
    /// Builds a walk from the tips (duplicates ignored). Fails with the
    /// library prefix and "walk: " when a tip cannot be read. A first-parent
    /// walk follows first parents breadth-first from the tips; commits in
    /// the shallow set are yielded without their missing parents.
    static foundation::Result<std::unique_ptr<CommitTimeWalk>> build(std::filesystem::path const& git_dir,
        std::vector<git_oid> const& tips, bool first_parent, ShallowSet shallow);

    std::expected<std::optional<WalkEntry>, ReadFailure> next() override;
    Order order() const override { return Order::CommitTime; }

private:
    explicit CommitTimeWalk(CommitReader reader);
    std::expected<void, ReadFailure> enqueue(git_oid const& id);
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

    bool m_first_parent = false;
    ShallowSet m_shallow;
    CommitReader m_reader;
    std::priority_queue<Queued, std::vector<Queued>, Newer> m_heap;
    std::deque<Queued> m_fifo;
    std::unordered_set<git_oid, OidHash, OidEqual> m_seen;
    uint64_t m_seq = 0;
};

}
