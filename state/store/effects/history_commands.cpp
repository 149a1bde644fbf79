// Each command builds its kind from copies of the fields first; the
// repository call then takes the effect's own values.

#include "state/store/effects/history_commands.h"

#include "state/store/effects/repo_commands.h"

namespace state::store::effects::repo_commands {

namespace {

using MergeCall = CommandResult (GitRepository::*)(std::string_view);

void schedule_merge(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, RepoCommandKind command,
    std::string reference, MergeCall call)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [reference = std::move(reference), call](GitRepository& repo) { return (repo.*call)(reference); });
}

}

void schedule_merge_ref(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string reference)
{
    RepoCommandKind command = repo_command::MergeRef { reference };
    schedule_merge(executor, repos, std::move(sender), repo_id, std::move(command), std::move(reference), &GitRepository::merge_ref_with_output);
}

void schedule_merge_fast_forward(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string reference)
{
    RepoCommandKind command = repo_command::MergeFastForward { reference };
    schedule_merge(executor, repos, std::move(sender), repo_id, std::move(command), std::move(reference), &GitRepository::merge_ff_only_with_output);
}

void schedule_merge_no_fast_forward(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string reference)
{
    RepoCommandKind command = repo_command::MergeNoFastForward { reference };
    schedule_merge(executor, repos, std::move(sender), repo_id, std::move(command), std::move(reference), &GitRepository::merge_no_ff_with_output);
}

void schedule_squash_ref(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string reference)
{
    RepoCommandKind command = repo_command::SquashRef { reference };
    schedule_merge(executor, repos, std::move(sender), repo_id, std::move(command), std::move(reference), &GitRepository::squash_ref_with_output);
}

void schedule_merge_abort(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, repo_command::MergeAbort {},
        [](GitRepository& repo) { return repo.merge_abort_with_output(); });
}

void schedule_rebase(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string onto)
{
    RepoCommandKind command = repo_command::Rebase { onto };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [onto = std::move(onto)](GitRepository& repo) { return repo.rebase_with_output(onto); });
}

void schedule_rebase_continue(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::optional<StagedGitAuth> auth)
{
    // Continuing commits, which may ask for a signing key's passphrase: the staged credential answers it.
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, repo_command::RebaseContinue {}, [](GitRepository& repo) { return repo.rebase_continue_with_output(); },
        std::move(auth));
}

void schedule_rebase_abort(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, repo_command::RebaseAbort {},
        [](GitRepository& repo) { return repo.rebase_abort_with_output(); });
}

void schedule_interactive_rebase(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string base,
    std::vector<InteractiveRebaseEntry> entries, bool interactive)
{
    RepoCommandKind command = repo_command::InteractiveRebase { base, interactive };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [base = std::move(base), entries = std::move(entries)](GitRepository& repo) { return repo.interactive_rebase_with_output(base, entries); });
}

void schedule_interactive_cherry_pick(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::vector<InteractiveRebaseEntry> entries)
{
    RepoCommandKind command = repo_command::InteractiveCherryPick { entries };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [entries = std::move(entries)](GitRepository& repo) { return repo.interactive_cherry_pick_with_output(entries); });
}

void schedule_cherry_pick_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    CommitId commit_id, bool commit, std::optional<uint64_t> mainline, std::string summary)
{
    RepoCommandKind command = repo_command::CherryPick { commit_id, commit, mainline, std::move(summary) };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [commit_id = std::move(commit_id), commit, mainline](GitRepository& repo) {
            std::optional<size_t> parent;
            if (mainline)
                parent = static_cast<size_t>(*mainline);
            return repo.cherry_pick_with_output(commit_id, commit, parent);
        });
}

void schedule_squash_commits(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId oldest,
    CommitId expected_head, std::string message, uint64_t count)
{
    RepoCommandKind command = repo_command::SquashCommits { oldest, expected_head, message, count };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [oldest = std::move(oldest), expected_head = std::move(expected_head), message = std::move(message)](GitRepository& repo) {
            return repo.squash_commits_with_output(oldest, expected_head, message);
        });
}

void schedule_reword_commit(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId commit_id,
    std::string message)
{
    RepoCommandKind command = repo_command::RewordCommit { commit_id, message };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [commit_id = std::move(commit_id), message = std::move(message)](GitRepository& repo) { return repo.reword_commit_with_output(commit_id, message); });
}

void schedule_reset(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string target,
    ResetMode mode)
{
    RepoCommandKind command = repo_command::Reset { mode, target };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [target = std::move(target), mode](GitRepository& repo) { return repo.reset_with_output(target, mode); });
}

}
