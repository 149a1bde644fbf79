#include "foundation/domain/commit.h"

#include "foundation/util/debug_text.h"

namespace foundation {

TimePoint time_point_clamped_to_epoch(int64_t unix_seconds)
{
    return TimePoint(std::chrono::seconds(unix_seconds < 0 ? 0 : unix_seconds));
}

std::optional<TimePoint> time_point_if_after_epoch(int64_t unix_seconds)
{
    if (unix_seconds < 0)
        return std::nullopt;
    return TimePoint(std::chrono::seconds(unix_seconds));
}

std::string Commit::debug_text() const
{
    return debug::Struct("Commit")
        .field("id", id)
        .field("parent_ids", parent_ids)
        .field("summary", summary)
        .field("author", author)
        .field("time", time)
        .finish();
}

std::string LogCursor::debug_text() const
{
    return debug::Struct("LogCursor")
        .field("last_seen", last_seen)
        .field("resume_from", resume_from)
        .field("resume_token", resume_token)
        .finish();
}

std::string LogPage::debug_text() const
{
    return debug::Struct("LogPage").field("commits", commits).field("next_cursor", next_cursor).finish();
}

std::string_view debug_name(HistoryMode mode)
{
    switch (mode) {
    case HistoryMode::FullReachable: return "FullReachable";
    case HistoryMode::FirstParent: return "FirstParent";
    case HistoryMode::NoMerges: return "NoMerges";
    case HistoryMode::MergesOnly: return "MergesOnly";
    case HistoryMode::AllBranches: return "AllBranches";
    }
    return "Unknown";
}

std::string RecentCommitMessage::debug_text() const
{
    return debug::Struct("RecentCommitMessage")
        .field("id", id)
        .field("summary", summary)
        .field("message", message)
        .finish();
}

std::string CommitFileChange::debug_text() const
{
    return debug::Struct("CommitFileChange")
        .field("path", path)
        .field("kind", kind)
        .field("is_submodule", is_submodule)
        .field("additions", additions)
        .field("deletions", deletions)
        .finish();
}

std::string CommitDetails::debug_text() const
{
    return debug::Struct("CommitDetails")
        .field("id", id)
        .field("message", message)
        .field("author_name", author_name)
        .field("author_email", author_email)
        .field("authored_at_unix", authored_at_unix)
        .field("committed_at", committed_at)
        .field("committed_at_unix", committed_at_unix)
        .field("parent_ids", parent_ids)
        .field("files", files)
        .finish();
}

std::string ReflogEntry::debug_text() const
{
    return debug::Struct("ReflogEntry")
        .field("index", index)
        .field("new_id", new_id)
        .field("message", message)
        .field("time", time)
        .field("selector", selector)
        .field("author", author)
        .finish();
}

std::string StashEntry::debug_text() const
{
    return debug::Struct("StashEntry")
        .field("index", index)
        .field("id", id)
        .field("message", message)
        .field("created_at", created_at)
        .finish();
}

std::string RangeCommit::debug_text() const
{
    return debug::Struct("RangeCommit").field("id", id).field("summary", summary).finish();
}

std::string ChangeRequestPreview::debug_text() const
{
    return debug::Struct("ChangeRequestPreview")
        .field("commits", commits)
        .field("changed_files", changed_files)
        .field("conflicts", conflicts)
        .finish();
}

}
