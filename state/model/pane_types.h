#pragma once

// Small records of the repository panes that messages, results and effects
// carry: the all-files source, the conflicted file, the inline diff of a
// linked worktree or submodule, the sidebar request and how a tracked git
// command ended.

#include "foundation/domain/commit_id.h"
#include "foundation/domain/diff.h"
#include "foundation/domain/status.h"
#include "foundation/util/shared_string.h"
#include "state/msg/repo_path.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace state {

namespace all_files_source {
struct WorkingDirectory {
    bool operator==(WorkingDirectory const&) const = default;
};
struct Commit {
    foundation::CommitId commit_id;
    bool operator==(Commit const&) const = default;
};
struct Worktree {
    std::filesystem::path path;
    bool operator==(Worktree const&) const = default;
};
}

/// Where the file browser's all-files listing comes from.
struct AllFilesSource {
    std::variant<all_files_source::WorkingDirectory, all_files_source::Commit, all_files_source::Worktree> value;

    bool operator==(AllFilesSource const&) const = default;
    std::string debug_text() const;
};

/// Whether a conflicted file is loaded with its index stages.
enum class ConflictFileLoadMode : uint8_t { CurrentOnly, Full };
std::string_view debug_name(ConflictFileLoadMode mode);

/// A conflicted file loaded for the resolver: raw bytes of each side, and the same as text when valid UTF-8.
struct ConflictFile {
    RepoPath path;
    std::optional<foundation::SharedBytes> base_bytes;
    std::optional<foundation::SharedBytes> ours_bytes;
    std::optional<foundation::SharedBytes> theirs_bytes;
    std::optional<foundation::SharedBytes> current_bytes;
    std::optional<foundation::SharedString> base;
    std::optional<foundation::SharedString> ours;
    std::optional<foundation::SharedString> theirs;
    std::optional<foundation::SharedString> current;

    std::string debug_text() const;
};

namespace foreign_diff_origin {
struct Worktree {
    std::optional<std::string> branch;
    bool detached = false;
    bool operator==(Worktree const&) const = default;
};
struct Submodule {
    bool operator==(Submodule const&) const = default;
};
}

/// Whose changes an inline diff shows: a linked worktree or a submodule.
struct ForeignDiffOrigin {
    std::variant<foreign_diff_origin::Worktree, foreign_diff_origin::Submodule> value;

    bool operator==(ForeignDiffOrigin const&) const = default;
    bool is_worktree() const { return std::holds_alternative<foreign_diff_origin::Worktree>(value); }
    std::string debug_text() const;
};

namespace inline_submodule_diff_section {
struct Range {
    foundation::SubmoduleDiffRangeKind kind;
    bool operator==(Range const&) const = default;
};
struct LiveStaged {
    bool operator==(LiveStaged const&) const = default;
};
struct LiveUnstaged {
    bool operator==(LiveUnstaged const&) const = default;
};
struct Unchanged {
    bool operator==(Unchanged const&) const = default;
};
}

/// The section of the inline diff list an entry belongs to.
struct InlineSubmoduleDiffSection {
    std::variant<inline_submodule_diff_section::Range, inline_submodule_diff_section::LiveStaged,
        inline_submodule_diff_section::LiveUnstaged, inline_submodule_diff_section::Unchanged>
        value;

    bool operator==(InlineSubmoduleDiffSection const&) const = default;
    std::string debug_text() const;
};

/// One file of a linked worktree or submodule shown inside the main diff pane.
struct InlineSubmoduleDiffEntry {
    std::filesystem::path path;
    foundation::FileStatusKind kind;
    foundation::DiffTarget target;
    InlineSubmoduleDiffSection section;

    bool operator==(InlineSubmoduleDiffEntry const&) const = default;
    std::string debug_text() const;
};

/// The inline diff entries of a worktree's staged, then unstaged changes.
std::vector<InlineSubmoduleDiffEntry> worktree_inline_diff_entries(foundation::WorktreeDirtySummary const& summary);

/// Which optional lists the sidebar shows for a repository.
struct SidebarDataRequest {
    bool worktrees = false;
    bool submodules = false;
    bool stashes = false;

    bool operator==(SidebarDataRequest const&) const = default;
    std::string debug_text() const;
};

/// How a tracked git command ended as a whole, independent of its hooks.
enum class GitOperationOuterOutcome : uint8_t { Succeeded, Failed, Cancelled, TimedOut };
std::string_view debug_name(GitOperationOuterOutcome outcome);

}
