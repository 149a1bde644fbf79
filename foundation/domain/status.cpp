#include "foundation/domain/status.h"

#include "foundation/util/debug_text.h"
#include "foundation/util/path_utils.h"

namespace foundation {

std::string_view debug_name(FileStatusKind kind)
{
    switch (kind) {
    case FileStatusKind::Untracked: return "Untracked";
    case FileStatusKind::Modified: return "Modified";
    case FileStatusKind::Added: return "Added";
    case FileStatusKind::Deleted: return "Deleted";
    case FileStatusKind::Renamed: return "Renamed";
    case FileStatusKind::Conflicted: return "Conflicted";
    }
    return "Unknown";
}

std::string_view debug_name(FileConflictKind kind)
{
    switch (kind) {
    case FileConflictKind::BothDeleted: return "BothDeleted";
    case FileConflictKind::AddedByUs: return "AddedByUs";
    case FileConflictKind::DeletedByThem: return "DeletedByThem";
    case FileConflictKind::AddedByThem: return "AddedByThem";
    case FileConflictKind::DeletedByUs: return "DeletedByUs";
    case FileConflictKind::BothAdded: return "BothAdded";
    case FileConflictKind::BothModified: return "BothModified";
    }
    return "Unknown";
}

std::optional<FileConflictKind> file_conflict_kind_from_stages(bool base, bool ours, bool theirs)
{
    int set = (base ? 1 : 0) | (ours ? 2 : 0) | (theirs ? 4 : 0);
    if (set == 0)
        return std::nullopt;
    return static_cast<FileConflictKind>(set - 1);
}

std::string FileStatus::debug_text() const
{
    return debug::Struct("FileStatus")
        .field("path", path)
        .field("kind", kind)
        .field("conflict", conflict)
        .field("resolved_in_worktree", resolved_in_worktree)
        .finish();
}

bool operator==(FileStatus const& a, FileStatus const& b)
{
    return a.kind == b.kind && a.conflict == b.conflict && a.resolved_in_worktree == b.resolved_in_worktree
        && path_utils::same_components(a.path, b.path);
}

std::string RepoStatus::debug_text() const
{
    return debug::Struct("RepoStatus").field("staged", staged).field("unstaged", unstaged).finish();
}

std::string_view debug_name(FileEntryKind kind)
{
    return kind == FileEntryKind::File ? "File" : "Directory";
}

std::string FileEntry::debug_text() const
{
    return debug::Struct("FileEntry")
        .field("name", name)
        .field("path", path)
        .field("kind", kind)
        .field("depth", depth)
        .finish();
}

std::string FileSource::debug_text() const
{
    struct Visitor {
        std::string operator()(WorkingDirectory const&) const { return "WorkingDirectory"; }
        std::string operator()(Commit const& c) const { return debug::tuple("Commit", c.commit_id); }
        std::string operator()(Branch const& b) const { return debug::tuple("Branch", b.name); }
    };
    return std::visit(Visitor {}, value);
}

std::string Worktree::debug_text() const
{
    return debug::Struct("Worktree")
        .field("path", path)
        .field("head", head)
        .field("branch", branch)
        .field("detached", detached)
        .finish();
}

std::string WorktreeDirtySummary::debug_text() const
{
    return debug::Struct("WorktreeDirtySummary")
        .field("path", path)
        .field("head", head)
        .field("branch", branch)
        .field("detached", detached)
        .field("added", added)
        .field("modified", modified)
        .field("deleted", deleted)
        .field("staged", staged)
        .field("unstaged", unstaged)
        .finish();
}

std::string SubmoduleStatus::debug_text() const
{
    struct Visitor {
        std::string operator()(UpToDate const&) const { return "UpToDate"; }
        std::string operator()(NotInitialized const&) const { return "NotInitialized"; }
        std::string operator()(HeadMismatch const&) const { return "HeadMismatch"; }
        std::string operator()(MergeConflict const&) const { return "MergeConflict"; }
        std::string operator()(MissingMapping const&) const { return "MissingMapping"; }
        std::string operator()(Unknown const& u) const
        {
            // The character as UTF-8, quoted the way a character literal reads.
            std::string utf8;
            char32_t c = u.character;
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                utf8 += static_cast<char>(0xF0 | (c >> 18));
                utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
            auto text = debug::quoted(utf8);
            text.front() = '\'';
            text.back() = '\'';
            return "Unknown(" + text + ")";
        }
    };
    return std::visit(Visitor {}, value);
}

std::string Submodule::debug_text() const
{
    return debug::Struct("Submodule")
        .field("path", path)
        .field("recorded_head", recorded_head)
        .field("checked_out_head", checked_out_head)
        .field("status", status)
        .finish();
}

std::string_view debug_name(SubmoduleDiffSummaryMode mode)
{
    return mode == SubmoduleDiffSummaryMode::Worktree ? "Worktree" : "CommitHistory";
}

std::string_view debug_name(SubmoduleDiffRangeKind kind)
{
    switch (kind) {
    case SubmoduleDiffRangeKind::StagedPointer: return "StagedPointer";
    case SubmoduleDiffRangeKind::UnstagedPointer: return "UnstagedPointer";
    case SubmoduleDiffRangeKind::CommitHistory: return "CommitHistory";
    }
    return "Unknown";
}

std::string SubmoduleInnerChange::debug_text() const
{
    return debug::Struct("SubmoduleInnerChange")
        .field("path", path)
        .field("kind", kind)
        .field("additions", additions)
        .field("deletions", deletions)
        .finish();
}

std::string SubmoduleDiffRange::debug_text() const
{
    return debug::Struct("SubmoduleDiffRange")
        .field("kind", kind)
        .field("from", from)
        .field("to", to)
        .field("changes", changes)
        .field("unavailable_reason", unavailable_reason)
        .finish();
}

std::string SubmoduleDiffSummary::debug_text() const
{
    return debug::Struct("SubmoduleDiffSummary")
        .field("path", path)
        .field("mode", mode)
        .field("status", status)
        .field("commit_id", commit_id)
        .field("parent_commit_id", parent_commit_id)
        .field("checked_out_head", checked_out_head)
        .field("ranges", ranges)
        .field("live_staged", live_staged)
        .field("live_unstaged", live_unstaged)
        .finish();
}

}
