#pragma once

// The loads of a repository that are in flight, so that a burst of refresh
// requests produces one job per kind of data.

#include "state/msg/record_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace state {

/// One bit per kind of repository load.
namespace load_bits {
inline constexpr uint32_t head_branch = 0x1;
inline constexpr uint32_t upstream_divergence = 0x2;
inline constexpr uint32_t branches = 0x4;
inline constexpr uint32_t tags = 0x8;
inline constexpr uint32_t remotes = 0x10;
inline constexpr uint32_t remote_branches = 0x20;
inline constexpr uint32_t worktree_status = 0x40;
inline constexpr uint32_t staged_status = 0x80;
inline constexpr uint32_t stashes = 0x100;
inline constexpr uint32_t reflog = 0x200;
inline constexpr uint32_t rebase_state = 0x400;
inline constexpr uint32_t log = 0x800;
inline constexpr uint32_t merge_commit_message = 0x1000;
inline constexpr uint32_t remote_tags = 0x2000;
inline constexpr uint32_t worktrees = 0x4000;
inline constexpr uint32_t submodules = 0x8000;
inline constexpr uint32_t ref_metadata = 0x10000;
inline constexpr uint32_t worktree_dirty = 0x20000;
inline constexpr uint32_t file_browser = 0x40000;
/// Head branch, upstream divergence, both status lists, rebase state, log and merge message.
inline constexpr uint32_t primary_refresh = 0x1CC3;
}

/// The parameters of one log load, as the `LoadLog` effect carries them.
struct PendingLogLoad {
    HistoryMode scope = HistoryMode::AllBranches;
    std::optional<std::string> author;
    std::vector<std::string> solo;
    uint64_t limit = 200;
    std::optional<LogCursor> cursor;

    bool operator==(PendingLogLoad const&) const = default;
};

/// The loads of one repository that were requested and not yet answered.
struct RepoLoadsInFlight {
    std::optional<PendingLogLoad> queued_log_load;
    std::optional<std::pair<uint64_t, PendingLogLoad>> log_load;
    uint64_t log_request_seq = 0;
    uint32_t in_flight = 0;
    uint32_t requested_again = 0;

    /// Starts the refresh batch when nothing is busy; false (and the load dropped) otherwise.
    bool request_primary_refresh_batch(PendingLogLoad load);

    /// Marks one kind requested: true when its load must start now, false when it runs already (a repeat is queued).
    bool request(uint32_t bit);

    /// Clears a kind whose result arrived: true when it was requested again and must start once more.
    bool finish(uint32_t bit);

    /// Forgets every load (the repository's loads were cancelled).
    void clear();
};

}
