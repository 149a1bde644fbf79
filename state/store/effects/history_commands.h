#pragma once

// The tracked git commands that bring history into the current branch or
// rewrite it: merges and their abort, rebases with continue and abort,
// planned interactive rebases and cherry-picks, cherry-picks, squashes,
// rewords and resets. References, plans and messages are passed exactly as
// given; the operations check them. A command that stops at conflicts leaves
// them for the user; none retries or runs a second git command after a failure.

#include "state/store/store_context.h"

#include <optional>
#include <string>
#include <vector>

namespace state::store::effects::repo_commands {

void schedule_merge_ref(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string reference);
void schedule_merge_fast_forward(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string reference);
void schedule_merge_no_fast_forward(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string reference);
void schedule_squash_ref(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string reference);
void schedule_merge_abort(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id);
void schedule_rebase(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string onto);
/// Continues the rebase or cherry-pick in progress with the messages its plan kept.
void schedule_rebase_continue(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::optional<StagedGitAuth> auth);
void schedule_rebase_abort(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id);

/// Runs the plan, every entry in order, onto `base`; the kind names the base only.
void schedule_interactive_rebase(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string base,
    std::vector<InteractiveRebaseEntry> entries, bool interactive);
void schedule_interactive_cherry_pick(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::vector<InteractiveRebaseEntry> entries);
/// `summary` is shown with the operation only; it never reaches git.
void schedule_cherry_pick_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    CommitId commit_id, bool commit, std::optional<uint64_t> mainline, std::string summary);
void schedule_squash_commits(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId oldest,
    CommitId expected_head, std::string message, uint64_t count);
void schedule_reword_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId commit_id,
    std::string message);
void schedule_reset(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string target,
    ResetMode mode);

}
