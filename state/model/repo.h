#pragma once

// Everything a window's store knows about one open repository: identity,
// open state, loaded data with their revisions, loads in flight, pane
// states, navigation histories and activity. Setters store a value and
// raise its revision only when it differs from the stored one.

#include "state/model/activity.h"
#include "state/model/loadable.h"
#include "state/model/loads.h"
#include "state/model/nav.h"
#include "state/model/pane_states.h"
#include "state/msg/change_request.h"
#include "state/msg/record_types.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace state {

/// A commit marked for a later compare-with-marked.
struct ComparisonMark {
    CommitId commit_id;
    std::string label;
};

/// A commit to run again after an authentication prompt.
struct PendingCommitRetry {
    std::string message;
    bool amend = false;
    bool push_after_commit = false;
    std::optional<GitIdentityOverride> identity;
};

/// The locally computed preview of a change request.
struct ChangeRequestPreviewState {
    std::string base;
    std::string head;
    Loadable<Shared<ChangeRequestPreview>> preview;
};

/// Progress of an add-submodule operation.
struct SubmoduleAddProgressState {
    std::string url;
    std::filesystem::path path;
};

/// The plan being edited for a planned interactive rebase.
struct InteractiveRebaseSetup {
    std::string base;
    Loadable<std::vector<InteractiveRebaseEntry>> entries;
};

/// The plan being edited for a planned cherry-pick.
struct InteractiveCherryPickSetup {
    std::vector<InteractiveRebaseEntry> entries;
    std::vector<std::pair<std::string, uint8_t>> source_colors;
    /// The commits' messages and their order, asked for when the setup opens.
    Loadable<Unit> messages = Loadable<Unit>::loading();
};

/// The state of one open repository.
struct RepoState {
    // Identity and opening
    RepoId id;
    std::filesystem::path path;
    foundation::SharedString path_key;
    bool open_deferred = false;
    Loadable<Unit> open_state = Loadable<Unit>::loading();
    uint64_t open_rev = 0;
    std::optional<WallTime> last_activated;
    uint64_t load_epoch = 0;
    std::optional<std::string> error;
    bool fetch_prune = true;
    /// The repository active before this tab was opened by a drop or as a clone destination; it gets the focus back when the open fails.
    std::optional<RepoId> return_to_repo;
    /// The last open failed because the folder does not exist.
    bool workdir_missing = false;

    // Loaded repository data
    Loadable<std::string> head_branch;
    std::optional<CommitId> detached_head;
    Loadable<std::optional<UpstreamDivergence>> upstream_divergence;
    Loadable<Shared<std::vector<Branch>>> branches;
    Loadable<Shared<std::vector<RemoteBranch>>> remote_branches;
    Loadable<Shared<std::vector<Tag>>> tags;
    Loadable<Shared<std::vector<RemoteTag>>> remote_tags;
    Loadable<Shared<std::vector<Remote>>> remotes;
    Loadable<Shared<std::map<std::string, RefMetadata>>> ref_metadata;
    Loadable<Shared<std::vector<FileStatus>>> worktree_status;
    Loadable<Shared<std::vector<FileStatus>>> staged_status;
    Loadable<Shared<RepoStatus>> status;
    Loadable<Shared<std::vector<CommitFileChange>>> worktree_numstat;
    uint64_t worktree_numstat_request = 0;
    Loadable<Shared<LogPage>> log;
    Loadable<Shared<std::vector<ReflogEntry>>> reflog;
    Loadable<Shared<std::vector<StashEntry>>> stashes;
    Loadable<Shared<std::vector<RecentCommitMessage>>> recent_commit_messages;
    Loadable<bool> sequencer_active;
    Loadable<SequencerState> sequencer_state;
    Loadable<std::optional<std::string>> merge_commit_message;
    Loadable<Shared<std::vector<Worktree>>> worktrees;
    Loadable<Shared<std::vector<WorktreeDirtySummary>>> worktree_dirty;
    Loadable<Shared<std::vector<Submodule>>> submodules;

    // Derived and auxiliary data
    bool has_conflicts = false;
    std::optional<std::pair<CommitId, Loadable<foundation::SharedString>>> hover_commit_message;
    std::optional<ChangeRequestPreviewState> change_request_preview;
    std::optional<std::variant<CreatedChangeRequest, std::string>> created_change_request;
    std::optional<InteractiveRebaseSetup> interactive_rebase_setup;
    std::optional<InteractiveCherryPickSetup> interactive_cherry_pick_setup;
    std::optional<SubmoduleAddProgressState> submodule_add_progress;
    std::optional<PendingCommitRetry> pending_commit_retry;
    std::optional<ForcePushLease> force_push_lease;
    std::optional<ComparisonMark> comparison_mark;
    std::vector<CommitId> browsed_commits;
    std::optional<AllFilesListing> all_files;
    uint64_t all_files_rev = 0;
    SidebarDataRequest sidebar_data;

    // Panes and navigation
    RepoLoadsInFlight loads;
    HistoryState history;
    DiffState diff;
    ConflictState conflict;
    uint64_t conflict_rev = 0;
    bool conflict_reload_running = false;
    bool conflict_hide_resolved = false;
    FileBrowserState file_browser;
    NavStack<ViewHistoryEntry> view_history;
    NavStack<MainViewSnapshot> main_view_history;

    // Activity
    std::vector<DiagnosticEntry> diagnostics;
    std::vector<CommandLogEntry> command_log;
    std::vector<GitHookOperation> git_hook_operations;
    uint64_t hook_activity_rev = 0;
    /// Set only while the result of this tracked operation is being applied.
    std::optional<GitOperationId> finishing_operation;
    uint64_t action_rev = 0;
    uint32_t actions_in_flight = 0;
    uint32_t commits_in_flight = 0;
    uint32_t fetches_in_flight = 0;
    uint32_t pushes_in_flight = 0;
    uint32_t worktree_ops_in_flight = 0;

    // Revisions of the loaded data
    uint64_t head_branch_rev = 0;
    uint64_t upstream_divergence_rev = 0;
    uint64_t branches_rev = 0;
    uint64_t remote_branches_rev = 0;
    uint64_t tags_rev = 0;
    uint64_t remote_tags_rev = 0;
    uint64_t remotes_rev = 0;
    uint64_t ref_metadata_rev = 0;
    uint64_t worktree_status_rev = 0;
    uint64_t staged_status_rev = 0;
    uint64_t status_rev = 0;
    uint64_t worktree_numstat_rev = 0;
    uint64_t change_request_preview_rev = 0;
    uint64_t created_change_request_rev = 0;
    uint64_t log_rev = 0;
    uint64_t reflog_rev = 0;
    uint64_t stashes_rev = 0;
    uint64_t recent_commit_messages_rev = 0;
    uint64_t rebase_merge_rev = 0;
    uint64_t worktrees_rev = 0;
    uint64_t worktree_dirty_rev = 0;
    uint64_t submodules_rev = 0;
    uint64_t sidebar_rev = 0;

    // Copied and released in one place: the model is large and most files only read it.
    RepoState() = default;
    RepoState(RepoState const&);
    RepoState(RepoState&&) noexcept;
    RepoState& operator=(RepoState const&);
    RepoState& operator=(RepoState&&) noexcept;
    ~RepoState();

    /// The state of a repository being opened (or restored) under `id` from `path`.
    static RepoState new_opening(RepoId id, std::filesystem::path path);

    // Setters: each stores the value and raises its revisions only when it changed.
    void set_head_branch(Loadable<std::string> value);
    void set_detached_head_commit(std::optional<CommitId> commit);
    void set_upstream_divergence(Loadable<std::optional<UpstreamDivergence>> value);
    void set_branches(Loadable<std::vector<Branch>> value);
    void set_remote_branches(Loadable<std::vector<RemoteBranch>> value);
    void set_remotes(Loadable<std::vector<Remote>> value);
    void set_tags(Loadable<std::vector<Tag>> value);
    void set_remote_tags(Loadable<std::vector<RemoteTag>> value);
    void set_ref_metadata(Loadable<std::map<std::string, RefMetadata>> value);
    void set_stashes(Loadable<std::vector<StashEntry>> value);
    void set_worktrees(Loadable<std::vector<Worktree>> value);
    void set_worktree_dirty(Loadable<std::vector<WorktreeDirtySummary>> value);
    void set_submodules(Loadable<std::vector<Submodule>> value);
    void set_reflog(Loadable<std::vector<ReflogEntry>> value);
    void set_recent_commit_messages(Loadable<std::vector<RecentCommitMessage>> value);
    void set_worktree_status(Loadable<std::vector<FileStatus>> value);
    void set_staged_status(Loadable<std::vector<FileStatus>> value);
    void set_status(Loadable<Shared<RepoStatus>> value);
    void set_log(Loadable<Shared<LogPage>> value);
    void set_selected_commit(std::optional<CommitId> commit);
    void set_worktree_selection(std::optional<std::filesystem::path> path);
    void set_commit_multi_selection(CommitMultiSelection selection);

    /// Drops the range comparison; true when there was anything to clear.
    bool clear_range_comparison();
    /// Drops what depends on HEAD (the cached lease and the recent commit messages).
    void clear_head_dependent_cached_state();

    /// The commit HEAD is on.
    std::optional<CommitId> head_commit_id() const;
    /// One number that changes whenever either status list changes.
    uint64_t status_cache_rev() const;
    /// The unstaged (true) or staged (false) status list: its own lane when ready, else that half of the whole status.
    std::vector<FileStatus> const* status_list(bool unstaged) const;
    /// The status entry of a path in the unstaged (true) or staged (false) list.
    FileStatus const* status_entry_for_path(bool unstaged, std::filesystem::path const& path) const;
    /// What the main view shows now.
    MainViewSnapshot main_view_snapshot() const;

private:
    void invalidate_ref_metadata();
};

/// Paths compared component by component ("a//b" equals "a/b").
bool same_path(std::filesystem::path const& a, std::filesystem::path const& b);

}
