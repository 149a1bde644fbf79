#include "state/store/effects/worktree_commands.h"

#include "state/store/effects/repo_commands.h"
#include "state/store/effects/repo_task.h"

namespace state::store::effects::worktree_commands {

namespace {

std::optional<std::string_view> lent(std::optional<std::string> const& text)
{
    if (!text)
        return std::nullopt;
    return std::string_view(*text);
}

// A trust check is a plain job: no tracked operation, no staged credential, and silence when the repository is gone.
void check_trust(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    std::function<InternalMsg(GitRepository&)> check)
{
    util::spawn_repo_task(pool, handles, std::move(sender), "-", repo_id,
        [check = std::move(check)](StoreWorkerSender const& to, GitRepository& repo) { util::send_or_log(to, Msg(message::Internal { check(repo) })); },
        {});
}

}

#define CASE(Kind)           \
    case EffectKind::Kind: { \
        auto& e = *effect.get_if<effect::Kind>();
#define END     \
    return true; \
    }

bool schedule(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender& sender, Effect& effect)
{
    auto queue = [&](RepoId repo_id, RepoCommandKind command, repo_commands::CommandRun run, std::optional<StagedGitAuth> auth = std::nullopt) {
        repo_commands::schedule_repo_command(pool, handles, std::move(sender), repo_id, std::move(command), std::move(run), std::move(auth));
    };
    switch (effect.kind()) {
    CASE(AddWorktree)
        RepoCommandKind command = repo_command::AddWorktree { e.path, e.reference };
        queue(e.repo_id, std::move(command), [path = std::move(e.path), reference = std::move(e.reference)](GitRepository& repo) {
            return repo.add_worktree_with_output(path, lent(reference));
        });
    END
    CASE(RemoveWorktree)
        RepoCommandKind command = repo_command::RemoveWorktree { e.path };
        queue(e.repo_id, std::move(command), [path = std::move(e.path)](GitRepository& repo) { return repo.remove_worktree_with_output(path); });
    END
    CASE(ForceRemoveWorktree)
        // Forcing is its own request: a refused removal is never forced here.
        RepoCommandKind command = repo_command::ForceRemoveWorktree { e.path };
        queue(e.repo_id, std::move(command), [path = std::move(e.path)](GitRepository& repo) { return repo.force_remove_worktree_with_output(path); });
    END
    CASE(CheckSubmoduleAddTrust)
        // Branch, name and force do not enter the check; they come back in its answer so the store can issue the add from it alone.
        check_trust(pool, handles, std::move(sender), e.repo_id,
            [repo_id = e.repo_id, url = std::move(e.url), path = std::move(e.path), branch = std::move(e.branch), name = std::move(e.name),
                force = e.force](GitRepository& repo) mutable {
                auto result = repo.check_submodule_add_trust(url, path);
                return InternalMsg(internal::SubmoduleAddTrustChecked { repo_id, std::move(url), std::move(path), std::move(branch), std::move(name),
                    force, std::move(result) });
            });
    END
    CASE(CheckSubmoduleUpdateTrust)
        check_trust(pool, handles, std::move(sender), e.repo_id, [repo_id = e.repo_id](GitRepository& repo) {
            return InternalMsg(internal::SubmoduleUpdateTrustChecked { repo_id, repo.check_submodule_update_trust() });
        });
    END
    CASE(CheckSubmoduleLoadTrust)
        check_trust(pool, handles, std::move(sender), e.repo_id, [repo_id = e.repo_id, path = std::move(e.path)](GitRepository& repo) mutable {
            auto result = repo.check_submodule_load_trust(path);
            return InternalMsg(internal::SubmoduleLoadTrustChecked { repo_id, std::move(path), std::move(result) });
        });
    END
    CASE(AddSubmodule)
        RepoCommandKind command = repo_command::AddSubmodule { e.url, e.path, e.branch, e.name, e.force, e.approved_sources };
        queue(
            e.repo_id, std::move(command),
            [url = std::move(e.url), path = std::move(e.path), branch = std::move(e.branch), name = std::move(e.name), force = e.force,
                approved = std::move(e.approved_sources)](GitRepository& repo) {
                return repo.add_submodule_with_output(url, path, lent(branch), lent(name), force, approved);
            },
            std::move(e.auth));
    END
    CASE(UpdateSubmodules)
        RepoCommandKind command = repo_command::UpdateSubmodules { e.approved_sources };
        queue(
            e.repo_id, std::move(command),
            [approved = std::move(e.approved_sources)](GitRepository& repo) { return repo.update_submodules_with_output(approved); }, std::move(e.auth));
    END
    CASE(LoadSubmodule)
        RepoCommandKind command = repo_command::LoadSubmodule { e.path, e.approved_sources };
        queue(
            e.repo_id, std::move(command),
            [path = std::move(e.path), approved = std::move(e.approved_sources)](GitRepository& repo) {
                return repo.load_submodule_with_output(path, approved);
            },
            std::move(e.auth));
    END
    CASE(ChangeSubmodulePointer)
        RepoCommandKind command = repo_command::ChangeSubmodulePointer { e.path, e.reference };
        queue(e.repo_id, std::move(command), [path = std::move(e.path), reference = std::move(e.reference)](GitRepository& repo) {
            return repo.change_submodule_pointer_with_output(path, reference);
        });
    END
    CASE(RemoveSubmodule)
        RepoCommandKind command = repo_command::RemoveSubmodule { e.path };
        queue(e.repo_id, std::move(command), [path = std::move(e.path)](GitRepository& repo) { return repo.remove_submodule_with_output(path); });
    END
    default:
        return false;
    }
}

#undef END
#undef CASE

}
