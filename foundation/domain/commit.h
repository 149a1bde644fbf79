#pragma once

// The records through which commits travel between the repository, the store
// and the views: history rows and pages, commit details, the HEAD reflog,
// stashes and change-request previews. All are immutable values; their shared
// texts are shared, not copied, when a record is copied.

#include "foundation/domain/commit_id.h"
#include "foundation/domain/status.h"
#include "foundation/util/shared_string.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

/// A wall-clock instant (seconds and nanoseconds since the Unix epoch).
using TimePoint = std::chrono::system_clock::time_point;

/// The time point of whole seconds since the epoch; times before the epoch become the epoch.
TimePoint time_point_clamped_to_epoch(int64_t unix_seconds);
/// The time point of whole seconds since the epoch; absent for times before the epoch.
std::optional<TimePoint> time_point_if_after_epoch(int64_t unix_seconds);

/// One row of a history page.
struct Commit {
    CommitId id;
    std::vector<CommitId> parent_ids;
    SharedString summary;
    SharedString author;
    TimePoint time;

    std::string debug_text() const;
    friend bool operator==(Commit const&, Commit const&) = default;
};

/// The continuation of a paged history walk; callers hand it back unchanged.
struct LogCursor {
    CommitId last_seen;
    std::optional<CommitId> resume_from;
    std::optional<SharedString> resume_token;

    std::string debug_text() const;
    friend bool operator==(LogCursor const&, LogCursor const&) = default;
};

/// One page of a history walk, in display order.
struct LogPage {
    std::vector<Commit> commits;
    std::optional<LogCursor> next_cursor;

    std::string debug_text() const;
    friend bool operator==(LogPage const&, LogPage const&) = default;
};

/// Which commits a history walk shows.
enum class HistoryMode : uint8_t {
    FullReachable,
    FirstParent,
    NoMerges,
    MergesOnly,
    AllBranches,
};
std::string_view debug_name(HistoryMode mode);

/// A message of an earlier commit offered for reuse in the commit box.
struct RecentCommitMessage {
    CommitId id;
    SharedString summary;
    std::string message;

    std::string debug_text() const;
    friend bool operator==(RecentCommitMessage const&, RecentCommitMessage const&) = default;
};

/// One file changed by a commit or between two commits.
struct CommitFileChange {
    std::filesystem::path path;
    FileStatusKind kind = FileStatusKind::Modified;
    bool is_submodule = false;
    std::optional<uint32_t> additions;
    std::optional<uint32_t> deletions;

    std::string debug_text() const;
    friend bool operator==(CommitFileChange const&, CommitFileChange const&) = default;
};

/// Everything the commit details view shows about one commit.
struct CommitDetails {
    CommitId id;
    std::string message;
    std::string author_name;
    std::string author_email;
    int64_t authored_at_unix = 0;
    std::string committed_at; // "%Y-%m-%dT%H:%M:%S%:z" in the committer's own offset
    int64_t committed_at_unix = 0;
    std::vector<CommitId> parent_ids;
    std::vector<CommitFileChange> files;

    std::string debug_text() const;
    friend bool operator==(CommitDetails const&, CommitDetails const&) = default;
};

/// One entry of HEAD's reflog, newest first.
struct ReflogEntry {
    uint64_t index = 0;
    CommitId new_id;
    SharedString message;
    std::optional<TimePoint> time;
    SharedString selector; // "HEAD@{<index>}"
    SharedString author;

    std::string debug_text() const;
    friend bool operator==(ReflogEntry const&, ReflogEntry const&) = default;
};

/// One stash, newest first.
struct StashEntry {
    uint64_t index = 0;
    CommitId id;
    SharedString message;
    std::optional<TimePoint> created_at;

    std::string debug_text() const;
    friend bool operator==(StashEntry const&, StashEntry const&) = default;
};

/// One commit of a compared range.
struct RangeCommit {
    CommitId id;
    std::string summary;

    std::string debug_text() const;
    friend bool operator==(RangeCommit const&, RangeCommit const&) = default;
};

/// What a change request from a head to a base would contain.
struct ChangeRequestPreview {
    std::vector<RangeCommit> commits;
    uint64_t changed_files = 0;
    std::optional<bool> conflicts; // absent when the trial merge could not be made

    std::string debug_text() const;
    friend bool operator==(ChangeRequestPreview const&, ChangeRequestPreview const&) = default;
};

}
