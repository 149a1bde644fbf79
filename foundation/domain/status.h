#pragma once

// The state of a working tree and what hangs off it: status lists, file
// browser entries, linked worktrees and submodules.

#include "foundation/domain/commit_id.h"
#include "foundation/util/shared_string.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation {

/// The kind of change of one path.
enum class FileStatusKind : uint8_t {
    Untracked,
    Modified,
    Added,
    Deleted,
    Renamed,
    Conflicted,
};
std::string_view debug_name(FileStatusKind kind);

/// How a path is unmerged; the variant at position (stage set - 1), where the
/// base stage counts 1, ours 2 and theirs 4.
enum class FileConflictKind : uint8_t {
    BothDeleted,
    AddedByUs,
    DeletedByThem,
    AddedByThem,
    DeletedByUs,
    BothAdded,
    BothModified,
};
std::string_view debug_name(FileConflictKind kind);

/// The conflict kind for the index stages present; absent when none is.
std::optional<FileConflictKind> file_conflict_kind_from_stages(bool base, bool ours, bool theirs);

/// One path in a status list.
struct FileStatus {
    std::filesystem::path path;
    FileStatusKind kind = FileStatusKind::Modified;
    std::optional<FileConflictKind> conflict;
    bool resolved_in_worktree = false;

    std::string debug_text() const;
    /// Paths compare component by component.
    friend bool operator==(FileStatus const& a, FileStatus const& b);
};

/// The staged and unstaged changes of a working tree.
struct RepoStatus {
    std::vector<FileStatus> staged;
    std::vector<FileStatus> unstaged;

    std::string debug_text() const;
    friend bool operator==(RepoStatus const&, RepoStatus const&) = default;
};

enum class FileEntryKind : uint8_t {
    File,
    Directory,
};
std::string_view debug_name(FileEntryKind kind);

/// One row of the file browser, in a tree flattened in pre-order.
struct FileEntry {
    std::string name;
    SharedPath path;
    FileEntryKind kind = FileEntryKind::File;
    uint64_t depth = 0;

    std::string debug_text() const;
    friend bool operator==(FileEntry const&, FileEntry const&) = default;
};

namespace file_source {
struct WorkingDirectory {
    friend bool operator==(WorkingDirectory const&, WorkingDirectory const&) = default;
};
struct Commit {
    CommitId commit_id;
    friend bool operator==(Commit const&, Commit const&) = default;
};
struct Branch {
    std::string name;
    friend bool operator==(Branch const&, Branch const&) = default;
};
}

/// Where the file browser lists files from.
struct FileSource {
    using WorkingDirectory = file_source::WorkingDirectory;
    using Commit = file_source::Commit;
    using Branch = file_source::Branch;

    std::variant<WorkingDirectory, Commit, Branch> value;

    std::string debug_text() const;
    friend bool operator==(FileSource const&, FileSource const&) = default;
};

/// One working tree linked to the repository (the main one included).
struct Worktree {
    std::filesystem::path path;
    std::optional<CommitId> head;
    std::optional<std::string> branch;
    bool detached = false;

    std::string debug_text() const;
    friend bool operator==(Worktree const&, Worktree const&) = default;
};

/// How much a worktree has changed; only the worktree whose lists were asked
/// for carries non-empty `staged` and `unstaged` lists.
struct WorktreeDirtySummary {
    std::filesystem::path path;
    std::optional<CommitId> head;
    std::optional<std::string> branch;
    bool detached = false;
    uint64_t added = 0;
    uint64_t modified = 0;
    uint64_t deleted = 0;
    std::vector<FileStatus> staged;
    std::vector<FileStatus> unstaged;

    std::string debug_text() const;
    friend bool operator==(WorktreeDirtySummary const&, WorktreeDirtySummary const&) = default;
};

namespace submodule_status {
struct UpToDate {
    friend bool operator==(UpToDate const&, UpToDate const&) = default;
};
struct NotInitialized {
    friend bool operator==(NotInitialized const&, NotInitialized const&) = default;
};
struct HeadMismatch {
    friend bool operator==(HeadMismatch const&, HeadMismatch const&) = default;
};
struct MergeConflict {
    friend bool operator==(MergeConflict const&, MergeConflict const&) = default;
};
struct MissingMapping {
    friend bool operator==(MissingMapping const&, MissingMapping const&) = default;
};
/// Any other state, described by one status character.
struct Unknown {
    char32_t character = U'?';
    friend bool operator==(Unknown const&, Unknown const&) = default;
};
}

/// The state of a submodule.
struct SubmoduleStatus {
    using UpToDate = submodule_status::UpToDate;
    using NotInitialized = submodule_status::NotInitialized;
    using HeadMismatch = submodule_status::HeadMismatch;
    using MergeConflict = submodule_status::MergeConflict;
    using MissingMapping = submodule_status::MissingMapping;
    using Unknown = submodule_status::Unknown;

    std::variant<UpToDate, NotInitialized, HeadMismatch, MergeConflict, MissingMapping, Unknown> value;

    std::string debug_text() const;
    friend bool operator==(SubmoduleStatus const&, SubmoduleStatus const&) = default;
};

/// One submodule of the repository.
struct Submodule {
    std::filesystem::path path;
    CommitId recorded_head;
    std::optional<CommitId> checked_out_head;
    SubmoduleStatus status;

    std::string debug_text() const;
    friend bool operator==(Submodule const&, Submodule const&) = default;
};

enum class SubmoduleDiffSummaryMode : uint8_t {
    Worktree,
    CommitHistory,
};
std::string_view debug_name(SubmoduleDiffSummaryMode mode);

enum class SubmoduleDiffRangeKind : uint8_t {
    StagedPointer,
    UnstagedPointer,
    CommitHistory,
};
std::string_view debug_name(SubmoduleDiffRangeKind kind);

/// One file changed inside a submodule.
struct SubmoduleInnerChange {
    std::filesystem::path path;
    FileStatusKind kind = FileStatusKind::Modified;
    std::optional<uint32_t> additions;
    std::optional<uint32_t> deletions;

    std::string debug_text() const;
    friend bool operator==(SubmoduleInnerChange const&, SubmoduleInnerChange const&) = default;
};

/// The commits between two submodule pointers and what they changed.
struct SubmoduleDiffRange {
    SubmoduleDiffRangeKind kind = SubmoduleDiffRangeKind::StagedPointer;
    std::optional<CommitId> from;
    std::optional<CommitId> to;
    std::vector<SubmoduleInnerChange> changes;
    std::optional<std::string> unavailable_reason;

    std::string debug_text() const;
    friend bool operator==(SubmoduleDiffRange const&, SubmoduleDiffRange const&) = default;
};

/// Everything the diff view shows for a submodule entry.
struct SubmoduleDiffSummary {
    std::filesystem::path path;
    SubmoduleDiffSummaryMode mode = SubmoduleDiffSummaryMode::Worktree;
    std::optional<SubmoduleStatus> status;
    std::optional<CommitId> commit_id;
    std::optional<CommitId> parent_commit_id;
    std::optional<CommitId> checked_out_head;
    std::vector<SubmoduleDiffRange> ranges;
    std::vector<SubmoduleInnerChange> live_staged;
    std::vector<SubmoduleInnerChange> live_unstaged;

    std::string debug_text() const;
    friend bool operator==(SubmoduleDiffSummary const&, SubmoduleDiffSummary const&) = default;
};

}
