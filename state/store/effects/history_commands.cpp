// One arm per command: the kind reported back, built from copies of the
// effect's fields first, then the repository call, which takes the effect's
// own values. References, plans and messages are passed exactly as the
// effect carries them; the operations check them.

#include "state/store/effects/history_commands.h"

#include "state/store/effects/repo_commands.h"

namespace state::store::effects::history_commands {

#define CASE(Kind)           \
    case EffectKind::Kind: { \
        auto& e = *effect.get_if<effect::Kind>();
#define END     \
    return true; \
    }
// A merge of `reference` into the current branch through `operation`.
#define MERGE(Kind, operation)                                                                                                   \
    CASE(Kind)                                                                                                                   \
        RepoCommandKind command = repo_command::Kind { e.reference };                                                            \
        queue(e.repo_id, std::move(command), [reference = std::move(e.reference)](GitRepository& repo) { return repo.operation(reference); }); \
    END

bool schedule(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender& sender, Effect& effect)
{
    auto queue = [&](RepoId repo_id, RepoCommandKind command, repo_commands::CommandRun run, std::optional<StagedGitAuth> auth = std::nullopt) {
        repo_commands::schedule_repo_command(pool, handles, std::move(sender), repo_id, std::move(command), std::move(run), std::move(auth));
    };
    switch (effect.kind()) {
    MERGE(MergeRef, merge_ref_with_output)
    MERGE(MergeFastForward, merge_ff_only_with_output)
    MERGE(MergeNoFastForward, merge_no_ff_with_output)
    MERGE(SquashRef, squash_ref_with_output)
    CASE(MergeAbort)
        queue(e.repo_id, repo_command::MergeAbort {}, [](GitRepository& repo) { return repo.merge_abort_with_output(); });
    END
    CASE(Rebase)
        RepoCommandKind command = repo_command::Rebase { e.onto };
        queue(e.repo_id, std::move(command), [onto = std::move(e.onto)](GitRepository& repo) { return repo.rebase_with_output(onto); });
    END
    CASE(RebaseContinue)
        // Continuing commits, which may ask for a signing key's passphrase: the staged credential answers it.
        queue(e.repo_id, repo_command::RebaseContinue {}, [](GitRepository& repo) { return repo.rebase_continue_with_output(); }, std::move(e.auth));
    END
    CASE(RebaseAbort)
        queue(e.repo_id, repo_command::RebaseAbort {}, [](GitRepository& repo) { return repo.rebase_abort_with_output(); });
    END
    CASE(InteractiveRebase)
        // The plan goes to the job only; the kind names the base.
        RepoCommandKind command = repo_command::InteractiveRebase { e.base, e.interactive };
        queue(e.repo_id, std::move(command), [base = std::move(e.base), entries = std::move(e.entries)](GitRepository& repo) {
            return repo.interactive_rebase_with_output(base, entries);
        });
    END
    CASE(InteractiveCherryPick)
        RepoCommandKind command = repo_command::InteractiveCherryPick { e.entries };
        queue(e.repo_id, std::move(command),
            [entries = std::move(e.entries)](GitRepository& repo) { return repo.interactive_cherry_pick_with_output(entries); });
    END
    CASE(CherryPickCommit)
        // The summary is for display only and never reaches git.
        RepoCommandKind command = repo_command::CherryPick { e.commit_id, e.commit, e.mainline, std::move(e.summary) };
        queue(e.repo_id, std::move(command), [id = std::move(e.commit_id), commit = e.commit, mainline = e.mainline](GitRepository& repo) {
            std::optional<size_t> parent;
            if (mainline)
                parent = static_cast<size_t>(*mainline);
            return repo.cherry_pick_with_output(id, commit, parent);
        });
    END
    CASE(SquashCommits)
        RepoCommandKind command = repo_command::SquashCommits { e.oldest, e.expected_head, e.message, e.count };
        queue(e.repo_id, std::move(command),
            [oldest = std::move(e.oldest), expected_head = std::move(e.expected_head), message = std::move(e.message)](GitRepository& repo) {
                return repo.squash_commits_with_output(oldest, expected_head, message);
            });
    END
    CASE(RewordCommit)
        RepoCommandKind command = repo_command::RewordCommit { e.commit_id, e.message };
        queue(e.repo_id, std::move(command), [id = std::move(e.commit_id), message = std::move(e.message)](GitRepository& repo) {
            return repo.reword_commit_with_output(id, message);
        });
    END
    CASE(Reset)
        RepoCommandKind command = repo_command::Reset { e.mode, e.target };
        queue(e.repo_id, std::move(command),
            [target = std::move(e.target), mode = e.mode](GitRepository& repo) { return repo.reset_with_output(target, mode); });
    END
    default:
        return false;
    }
}

#undef MERGE
#undef END
#undef CASE

}
