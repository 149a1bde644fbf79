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
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace state {

/// The commits selected in the history pane.
struct CommitMultiSelection {
    std::vector<CommitId> selected;
    std::optional<CommitId> anchor;
    /// The anchor's position in the pane's visible order, valid at `history_rev` == `anchor_rev`.
    std::optional<uint64_t> anchor_index;
    std::optional<uint64_t> anchor_rev;

    bool operator==(CommitMultiSelection const&) const = default;
    bool contains(CommitId const& id) const;
    bool empty() const { return selected.empty() && !anchor && !anchor_index && !anchor_rev; }
};

/// The message preview of a squash.
struct SquashPreview {
    std::string subject;
    std::string body;
    CommitId oldest;
    CommitId head;

    bool operator==(SquashPreview const&) const = default;
};

/// The history pane: its filters, pages, selection, details, blame and file history.
struct HistoryState {
    CommitMultiSelection commit_selection;
    std::vector<std::string> solo_refs;
    std::optional<std::string> author_filter;
    std::optional<RangeSelection> range_selection;
    std::optional<std::filesystem::path> worktree_selection;
    /// The pane's copy of `RepoState::log` (the same shared page).
    Loadable<Shared<LogPage>> history_log;
    /// What the pane shows while `log` loads a new first page.
    std::optional<Shared<LogPage>> log_while_loading;
    /// Commits scanned so far by a streaming first-page walk.
    std::optional<uint64_t> log_scanned;
    /// A further page is loading; `log_loading_more` is its twin and always moves with it.
    bool history_loading_more = false;
    bool log_loading_more = false;
    std::optional<std::filesystem::path> file_history_path;
    Loadable<Shared<LogPage>> file_history;
    std::optional<std::filesystem::path> blame_path;
    std::optional<BlameSource> blame_source;
    Loadable<Shared<std::vector<BlameLine>>> blame;
    /// The last ready blame of the same file and source, shown while it reloads.
    std::optional<Shared<std::vector<BlameLine>>> blame_while_loading;
    Loadable<Shared<CommitDetails>> commit_details;
    uint64_t details_rev = 0;
    /// Whether a commit is on any remote; readers match the commit id.
    std::optional<std::pair<CommitId, bool>> commit_push_state;
    Loadable<Shared<std::vector<CommitFileChange>>> range_files;
    Loadable<SquashPreview> squash_preview;
    /// The (oldest, newest) run a preview was asked for; a preview of any other run is ignored.
    std::optional<std::pair<CommitId, CommitId>> squash_preview_key;
    uint64_t squash_preview_rev = 0;
    /// The arriving preview becomes the squash's message at once (the quick squash).
    bool squash_on_preview = false;
    std::unordered_map<CommitId, foundation::SharedString> commit_messages;
    uint64_t commit_messages_rev = 0;
    std::optional<std::string> find_query; // kept by the history reducer; cleared on reopen
    std::optional<CommitId> selected_commit;
    /// The reference (then the resolved commit) being revealed; kept selected while pages load.
    std::optional<CommitId> pending_reveal;
    HistoryMode history_mode = HistoryMode::AllBranches;
    uint64_t history_rev = 0;
    uint64_t selection_rev = 0;
    uint64_t worktree_selection_rev = 0;
    uint64_t range_files_rev = 0;
    uint64_t range_files_request = 0;
    bool range_files_loading = false;
    /// The working tree changed while a comparison with it was loading: load it once more.
    bool range_files_reload = false;

    // Copied and released out of line: the copy of every field is costly to compile.
    HistoryState() = default;
    HistoryState(HistoryState const&);
    HistoryState(HistoryState&&) noexcept;
    HistoryState& operator=(HistoryState const&);
    HistoryState& operator=(HistoryState&&) noexcept;
    ~HistoryState();
};

/// A linked worktree's or submodule's changes shown inside the diff pane, one file at a time.
struct InlineSubmoduleDiffState {
    /// The foreign repository the files are read from.
    std::filesystem::path submodule_repo_path;
    /// Where that repository lies in the parent.
    std::filesystem::path parent_submodule_path;
    std::vector<InlineSubmoduleDiffEntry> entries;
    ForeignDiffOrigin origin;
    /// The target of the selected entry.
    DiffTarget target;
    Loadable<Shared<Diff>> patch_diff;
    Loadable<std::optional<Shared<FileDiffText>>> file_text;
    Loadable<std::optional<Shared<FileDiffImage>>> file_image;
    uint64_t selected_ix = 0;
    /// The number `DiffState::inline_rev` handed out for this selection; answers carry it.
    uint64_t inline_rev = 0;
    uint64_t patch_diff_rev = 0;
    uint64_t file_rev = 0;
};

/// Where leaving the in-pane editor goes back to.
struct DiffEditReturn {
    DiffTarget target;
    /// The target was shown as file content, not as a diff.
    bool content_mode = false;

    bool operator==(DiffEditReturn const&) const = default;
};

/// The diff pane: the selected target and the five kinds of result it may need.
struct DiffState {
    std::optional<InlineSubmoduleDiffState> inline_diff;
    Loadable<Shared<Diff>> patch_diff;
    Loadable<std::optional<Shared<FileDiffText>>> file_text;
    Loadable<std::optional<Shared<foundation::DiffPreviewTextFile>>> preview_text;
    Loadable<Shared<SubmoduleDiffSummary>> submodule_summary;
    Loadable<std::optional<Shared<FileDiffImage>>> file_image;
    std::optional<DiffTarget> target;
    std::optional<DiffEditReturn> edit_return;
    /// Raised whenever `target` takes another value; the selected-diff jobs drop work queued for an older one.
    uint64_t target_rev = 0;
    /// Raised on every change of the pane.
    uint64_t rev = 0;
    uint64_t patch_diff_rev = 0;
    /// Serves `file_text` and `file_image`.
    uint64_t file_rev = 0;
    uint64_t preview_text_rev = 0;
    uint64_t submodule_summary_rev = 0;
    /// The number handed to each selection of the inline diff.
    uint64_t inline_rev = 0;
    /// The target is shown as a file's content (viewer or editor), not as a diff.
    bool content_mode = false;
    /// The target is open in the in-pane editor.
    bool editor_mode = false;
    /// A restored target the next status has to confirm.
    bool target_unsettled = false;
    /// The target's loads were asked again while the previous values stay shown.
    bool reloading = false;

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
    /// The conflicted file the resolver targets; kept while it reloads.
    std::optional<std::filesystem::path> target;
    /// The mode last requested for the target.
    ConflictFileLoadMode load_mode = ConflictFileLoadMode::CurrentOnly;
    Loadable<std::optional<Shared<ConflictFile>>> file;
    std::optional<ConflictSession> session;
    /// The session of the same target while it reloads, so that the new session can take over its decisions.
    std::optional<ConflictSession> carried_session;
    std::optional<std::string> resolved_output; // kept by the merge-editor reducer

    // Copied and released out of line: the copy of every field is costly to compile.
    ConflictState() = default;
    ConflictState(ConflictState const&);
    ConflictState(ConflictState&&) noexcept;
    ConflictState& operator=(ConflictState const&);
    ConflictState& operator=(ConflictState&&) noexcept;
    ~ConflictState();
};

/// The file browser: a listing of one source with its expanded folders and search.
struct FileBrowserState {
    std::string search;
    FileSource source { foundation::file_source::WorkingDirectory {} };
    Loadable<Shared<std::vector<FileEntry>>> entries;
    /// Folders the user expanded.
    std::set<std::filesystem::path> expanded;
    /// The working tree changed outside the program since the listing was loaded.
    bool stale = false;
    /// Raised on every change of the browser.
    uint64_t rev = 0;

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
