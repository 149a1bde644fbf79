#include "state/store/effects/submodule_commands.h"

#include "foundation/util/text_utils.h"
#include "state/store/effects/repo_commands.h"
#include "state/store/effects/repo_task.h"

namespace state::store::effects::repo_commands {

namespace {

// A check is a plain job: no tracked operation, no staged credential, and silence when the repository is gone.
void schedule_trust_check(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::function<InternalMsg(GitRepository&)> check)
{
    util::spawn_repo_task(executor, repos, std::move(sender), "-", repo_id,
        [check = std::move(check)](StoreWorkerSender const& to, GitRepository& repo) { util::send_or_log(to, Msg(message::Internal { check(repo) })); },
        {});
}

}

void schedule_check_submodule_add_trust(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string url, std::filesystem::path path, std::optional<std::string> branch, std::optional<std::string> name, bool force)
{
    schedule_trust_check(executor, repos, std::move(sender), repo_id,
        [repo_id, url = std::move(url), path = std::move(path), branch = std::move(branch), name = std::move(name), force](GitRepository& repo) mutable {
            auto result = repo.check_submodule_add_trust(url, path);
            return InternalMsg(
                internal::SubmoduleAddTrustChecked { repo_id, std::move(url), std::move(path), std::move(branch), std::move(name), force, std::move(result) });
        });
}

void schedule_check_submodule_update_trust(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id)
{
    schedule_trust_check(executor, repos, std::move(sender), repo_id, [repo_id](GitRepository& repo) {
        return InternalMsg(internal::SubmoduleUpdateTrustChecked { repo_id, repo.check_submodule_update_trust() });
    });
}

void schedule_check_submodule_load_trust(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path)
{
    schedule_trust_check(executor, repos, std::move(sender), repo_id, [repo_id, path = std::move(path)](GitRepository& repo) mutable {
        auto result = repo.check_submodule_load_trust(path);
        return InternalMsg(internal::SubmoduleLoadTrustChecked { repo_id, std::move(path), std::move(result) });
    });
}

void schedule_add_submodule(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string url,
    std::filesystem::path path, std::optional<std::string> branch, std::optional<std::string> name, bool force,
    std::vector<SubmoduleTrustTarget> approved_sources, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind command = repo_command::AddSubmodule { url, path, branch, name, force, approved_sources };
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, std::move(command),
        [url = std::move(url), path = std::move(path), branch = std::move(branch), name = std::move(name), force,
            approved = std::move(approved_sources)](GitRepository& repo) {
            using foundation::text_utils::optional_view;
            return repo.add_submodule_with_output(url, path, optional_view(branch), optional_view(name), force, approved);
        },
        std::move(auth));
}

void schedule_update_submodules(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::vector<SubmoduleTrustTarget> approved_sources, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind command = repo_command::UpdateSubmodules { approved_sources };
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, std::move(command),
        [approved = std::move(approved_sources)](GitRepository& repo) { return repo.update_submodules_with_output(approved); }, std::move(auth));
}

void schedule_load_submodule(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::vector<SubmoduleTrustTarget> approved_sources, std::optional<StagedGitAuth> auth)
{
    RepoCommandKind command = repo_command::LoadSubmodule { path, approved_sources };
    schedule_repo_command(
        executor, repos, std::move(sender), repo_id, std::move(command),
        [path = std::move(path), approved = std::move(approved_sources)](GitRepository& repo) { return repo.load_submodule_with_output(path, approved); },
        std::move(auth));
}

void schedule_change_submodule_pointer(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::string reference)
{
    RepoCommandKind command = repo_command::ChangeSubmodulePointer { path, reference };
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(command),
        [path = std::move(path), reference = std::move(reference)](GitRepository& repo) { return repo.change_submodule_pointer_with_output(path, reference); });
}

void schedule_remove_submodule(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path)
{
    RepoCommandKind command = repo_command::RemoveSubmodule { path };
    schedule_path_command(executor, repos, std::move(sender), repo_id, std::move(command), std::move(path), &GitRepository::remove_submodule_with_output);
}

}
