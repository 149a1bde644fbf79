// One arm per command: the kind reported back, built from copies of the
// effect's fields first, then the repository call, which takes the effect's
// own values.

#include "state/store/effects/ref_commands.h"

#include "state/store/effects/repo_commands.h"

namespace state::store::effects::ref_commands {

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
    CASE(SetUpstreamBranch)
        RepoCommandKind command = repo_command::SetUpstreamBranch { e.branch, e.upstream };
        queue(e.repo_id, std::move(command), [branch = std::move(e.branch), upstream = std::move(e.upstream)](GitRepository& repo) {
            return repo.set_upstream_branch_with_output(branch, upstream);
        });
    END
    CASE(UnsetUpstreamBranch)
        RepoCommandKind command = repo_command::UnsetUpstreamBranch { e.branch };
        queue(e.repo_id, std::move(command), [branch = std::move(e.branch)](GitRepository& repo) { return repo.unset_upstream_branch_with_output(branch); });
    END
    CASE(DeleteRemoteBranch)
        RepoCommandKind command = repo_command::DeleteRemoteBranch { e.remote, e.branch };
        queue(
            e.repo_id, std::move(command),
            [remote = std::move(e.remote), branch = std::move(e.branch)](GitRepository& repo) { return repo.delete_remote_branch_with_output(remote, branch); },
            std::move(e.auth));
    END
    CASE(DeleteRemoteBranches)
        // The whole list goes to one push, in the order asked.
        RepoCommandKind command = repo_command::DeleteRemoteBranches { e.remote, e.branches };
        queue(
            e.repo_id, std::move(command),
            [remote = std::move(e.remote), branches = std::move(e.branches)](GitRepository& repo) {
                return repo.delete_remote_branches_with_output(remote, branches);
            },
            std::move(e.auth));
    END
    CASE(PruneMergedBranches)
        queue(e.repo_id, repo_command::PruneMergedBranches {}, [](GitRepository& repo) { return repo.prune_merged_branches_with_output(); });
    END
    CASE(CreateTag)
        RepoCommandKind command = repo_command::CreateTag { e.name, e.target, e.message, e.annotated };
        queue(e.repo_id, std::move(command),
            [name = std::move(e.name), target = std::move(e.target), message = std::move(e.message), annotated = e.annotated](GitRepository& repo) {
                // Absent stays absent: the operation, not the job, decides what an annotated tag without a message gets.
                std::optional<std::string_view> text;
                if (message)
                    text = *message;
                return repo.create_tag_with_output(name, target, text, annotated);
            });
    END
    CASE(DeleteTag)
        RepoCommandKind command = repo_command::DeleteTag { e.name };
        queue(e.repo_id, std::move(command), [name = std::move(e.name)](GitRepository& repo) { return repo.delete_tag_with_output(name); });
    END
    CASE(PushTag)
        RepoCommandKind command = repo_command::PushTag { e.remote, e.name, e.force };
        queue(
            e.repo_id, std::move(command),
            [remote = std::move(e.remote), name = std::move(e.name), force = e.force](GitRepository& repo) { return repo.push_tag_with_output(remote, name, force); },
            std::move(e.auth));
    END
    CASE(DeleteRemoteTag)
        RepoCommandKind command = repo_command::DeleteRemoteTag { e.remote, e.name };
        queue(
            e.repo_id, std::move(command),
            [remote = std::move(e.remote), name = std::move(e.name)](GitRepository& repo) { return repo.delete_remote_tag_with_output(remote, name); },
            std::move(e.auth));
    END
    CASE(PruneLocalTags)
        queue(e.repo_id, repo_command::PruneLocalTags {}, [](GitRepository& repo) { return repo.prune_local_tags_with_output(); });
    END
    CASE(AddRemote)
        RepoCommandKind command = repo_command::AddRemote { e.name, e.url };
        queue(e.repo_id, std::move(command),
            [name = std::move(e.name), url = std::move(e.url)](GitRepository& repo) { return repo.add_remote_with_output(name, url); });
    END
    CASE(RemoveRemote)
        RepoCommandKind command = repo_command::RemoveRemote { e.name };
        queue(e.repo_id, std::move(command), [name = std::move(e.name)](GitRepository& repo) { return repo.remove_remote_with_output(name); });
    END
    CASE(SetRemoteUrl)
        RepoCommandKind command = repo_command::SetRemoteUrl { e.name, e.url, e.kind };
        queue(e.repo_id, std::move(command), [name = std::move(e.name), url = std::move(e.url), kind = e.kind](GitRepository& repo) {
            return repo.set_remote_url_with_output(name, url, kind);
        });
    END
    CASE(RebuildCommitGraph)
        // The command to run again travels back whole in the finished message; the reducer reruns it after a successful rebuild.
        queue(e.repo_id, repo_command::RebuildCommitGraph { e.retry }, [](GitRepository& repo) { return repo.rebuild_commit_graph_with_output(); });
    END
    default:
        return false;
    }
}

#undef END
#undef CASE

}
