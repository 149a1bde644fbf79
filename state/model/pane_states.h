#pragma once

// The state records of a repository's panes: history, diff, conflict
// resolver and file browser, and the all-files listing.

#include "state/model/loadable.h"
#include "state/model/nav.h"
#include "state/model/pane_types.h"
#include "state/msg/record_types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace state {

/// The commits selected in the history pane.
struct CommitMultiSelection {
    std::vector<CommitId> ids;
    std::optional<CommitId> anchor;
    std::optional<uint64_t> anchor_index;
    std::optional<uint64_t> anchor_index_rev;

    bool operator==(CommitMultiSelection const&) const = default;
    bool contains(CommitId const& id) const;
    bool empty() const { return ids.empty() && !anchor && !anchor_index && !anchor_index_rev; }
};

/// The message preview of a squash.
struct SquashPreview {
    CommitId oldest;
    CommitId head;
    std::string message;

    bool operator==(SquashPreview const&) const = default;
};

/// The history pane.
struct HistoryState {
    CommitMultiSelection commit_selection;
    std::vector<std::string> solo_refs;
    std::optional<std::string> author_filter;
    std::optional<RangeSelection> range_selection;
    std::optional<std::filesystem::path> worktree_selection;
    Loadable<Shared<LogPage>> log_view;
    std::optional<Shared<LogPage>> previous_log;
    Loadable<Shared<LogPage>> file_history;
    Loadable<Shared<std::vector<BlameLine>>> blame;
    Loadable<Shared<CommitDetails>> commit_details;
    uint64_t commit_details_rev = 0;
    Loadable<Shared<std::vector<CommitFileChange>>> range_files;
    Loadable<SquashPreview> squash_preview;
    std::unordered_map<CommitId, foundation::SharedString> commit_messages;
    std::optional<std::string> find_query; // kept by the history reducer; cleared on reopen
    std::optional<std::string> pending_reveal_reference; // kept by the history reducer; cleared on reopen
    std::optional<CommitId> selected_commit;
    std::optional<CommitId> reveal_target;
    HistoryMode history_mode = HistoryMode::AllBranches;
    uint64_t history_rev = 0;
    uint64_t selection_rev = 0;
    uint64_t worktree_selection_rev = 0;
    uint64_t range_files_rev = 0;
    uint64_t range_files_request = 0;
    bool log_reload_requested = false;
    bool range_files_loading = false;
    bool range_files_requested_again = false;

    // Copied and released out of line: the copy of every field is costly to compile.
    HistoryState() = default;
    HistoryState(HistoryState const&);
    HistoryState(HistoryState&&) noexcept;
    HistoryState& operator=(HistoryState const&);
    HistoryState& operator=(HistoryState&&) noexcept;
    ~HistoryState();
};

/// A linked worktree's or submodule's changes shown inside the diff pane.
struct InlineSubmoduleDiffState {
    std::filesystem::path repo_path;
    std::string title;
    std::vector<InlineSubmoduleDiffEntry> entries;
    ForeignDiffOrigin origin;
    std::optional<DiffTarget> selected_target;
    Loadable<Shared<Diff>> diff;
    Loadable<std::optional<Shared<FileDiffText>>> file_text;
    Loadable<std::optional<Shared<FileDiffImage>>> image;
};

/// The diff pane.
struct DiffState {
    std::optional<InlineSubmoduleDiffState> inline_diff;
    Loadable<Shared<Diff>> diff;
    Loadable<std::optional<Shared<FileDiffText>>> file_text;
    Loadable<std::optional<Shared<foundation::DiffPreviewTextFile>>> preview_text;
    Loadable<Shared<SubmoduleDiffSummary>> submodule_summary;
    Loadable<std::optional<Shared<FileDiffImage>>> image;
    std::optional<DiffTarget> selected_target;
    std::optional<DiffTarget> edit_target;
    uint64_t inline_diff_rev = 0;
    bool show_file_content = false;
    bool diff_edit_mode = false;
    uint64_t diff_rev = 0; // kept by the diff reducer
    uint64_t file_rev = 0; // kept by the diff reducer

    // Copied and released out of line: the copy of every field is costly to compile.
    DiffState() = default;
    DiffState(DiffState const&);
    DiffState(DiffState&&) noexcept;
    DiffState& operator=(DiffState const&);
    DiffState& operator=(DiffState&&) noexcept;
    ~DiffState();
};

/// The conflict resolver.
struct ConflictState {
    Loadable<std::optional<Shared<ConflictFile>>> file;
    std::optional<ConflictSession> session;
    std::optional<ConflictSession> previous_session; // kept by the merge-editor reducer
    std::optional<std::string> resolved_output; // kept by the merge-editor reducer

    // Copied and released out of line: the copy of every field is costly to compile.
    ConflictState() = default;
    ConflictState(ConflictState const&);
    ConflictState(ConflictState&&) noexcept;
    ConflictState& operator=(ConflictState const&);
    ConflictState& operator=(ConflictState&&) noexcept;
    ~ConflictState();
};

/// The file browser.
struct FileBrowserState {
    std::string search;
    FileSource source { foundation::file_source::WorkingDirectory {} };
    Loadable<Shared<std::vector<FileEntry>>> entries;
    std::unordered_map<std::string, std::vector<std::pair<uint64_t, uint64_t>>> search_matches;
    uint64_t search_rev = 0; // kept by the browser reducer
    bool reveal_pending = false; // kept by the browser reducer

    // Copied and released out of line: the copy of every field is costly to compile.
    FileBrowserState() = default;
    FileBrowserState(FileBrowserState const&);
    FileBrowserState(FileBrowserState&&) noexcept;
    FileBrowserState& operator=(FileBrowserState const&);
    FileBrowserState& operator=(FileBrowserState&&) noexcept;
    ~FileBrowserState();
};

/// The file browser's all-files listing.
struct AllFilesListing {
    AllFilesSource source;
    Loadable<Shared<std::vector<FileEntry>>> files;
};

}
