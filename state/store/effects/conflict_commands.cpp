#include "state/store/effects/conflict_commands.h"

#include "state/store/effects/repo_commands.h"

namespace state::store::effects::conflict_commands {

#define CASE(Kind)           \
    case EffectKind::Kind: { \
        auto& e = *effect.get_if<effect::Kind>();
#define END     \
    return true; \
    }

bool schedule(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender& sender, Effect& effect)
{
    auto queue = [&](RepoId repo_id, RepoCommandKind command, repo_commands::CommandRun run) {
        repo_commands::schedule_repo_command(pool, handles, std::move(sender), repo_id, std::move(command), std::move(run));
    };
    switch (effect.kind()) {
    CASE(CheckoutConflictSide)
        RepoCommandKind command = repo_command::CheckoutConflict { e.path, e.side };
        queue(e.repo_id, std::move(command),
            [path = std::move(e.path), side = e.side](GitRepository& repo) { return repo.checkout_conflict_side(path, side); });
    END
    CASE(CheckoutConflictBase)
        RepoCommandKind command = repo_command::CheckoutConflictBase { e.path };
        queue(e.repo_id, std::move(command), [path = std::move(e.path)](GitRepository& repo) { return repo.checkout_conflict_base(path); });
    END
    CASE(AcceptConflictDeletion)
        RepoCommandKind command = repo_command::AcceptConflictDeletion { e.path };
        queue(e.repo_id, std::move(command), [path = std::move(e.path)](GitRepository& repo) { return repo.accept_conflict_deletion(path); });
    END
    CASE(LaunchMergetool)
        RepoCommandKind command = repo_command::LaunchMergetool { e.path };
        queue(e.repo_id, std::move(command), [path = std::move(e.path)](GitRepository& repo) -> foundation::Result<CommandOutput> {
            // A tool that did not finish the merge fails the command with its name only; its output is not shown.
            auto report = TRY(repo.launch_mergetool(path));
            return report.to_command_output();
        });
    END
    default:
        return false;
    }
}

#undef END
#undef CASE

}
