#include "state/store/effects/change_request.h"

#include "state/store/effects/command_context.h"
#include "state/store/effects/repo_commands.h"
#include "state/store/effects/repo_task.h"

#include <mutex>

namespace state::store::effects::change_request {

namespace {

struct InstalledCall {
    std::mutex lock;
    CreateChangeRequestBlocking create;
};

InstalledCall& installed()
{
    static InstalledCall call;
    return call;
}

CreateChangeRequestBlocking current_call()
{
    auto& call = installed();
    std::lock_guard guard(call.lock);
    return call.create;
}

foundation::Result<CreatedChangeRequest> create_change_request_blocking(ChangeRequestSession const& session, NewChangeRequest const& request)
{
    CreateChangeRequestBlocking create = current_call();
    if (!create)
        return std::unexpected(foundation::Error::backend(std::string(not_connected_text)));
    auto created = create(session, request);
    if (!created)
        return std::unexpected(foundation::Error::backend(std::move(created.error())));
    return std::move(*created);
}

}

void install_create_change_request(CreateChangeRequestBlocking create)
{
    auto& call = installed();
    std::lock_guard guard(call.lock);
    call.create = std::move(create);
}

void schedule_create_change_request(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::optional<ChangeRequestPush> push, ChangeRequestSession session, NewChangeRequest request, std::optional<StagedGitAuth> auth)
{
    util::spawn_repo_task(executor, repos, std::move(sender), "-", repo_id,
        [repo_id, push = std::move(push), session = std::move(session), request = std::move(request), auth = std::move(auth)](
            StoreWorkerSender const& to, GitRepository& repo) mutable {
            if (push) {
                RepoCommandKind kind(repo_command::PushBranchToRemote { push->remote, push->local_branch, push->remote_branch });
                std::optional<std::string> context = repo_command_context(kind);
                bool pushed = repo_commands::run_tracked_command(
                    to, repo_id, std::move(kind), std::move(context),
                    [&] { return repo.push_branch_to_remote_with_output(push->remote, push->local_branch, push->remote_branch); }, std::move(auth));
                // A failed push was reported with its own result; no request is opened for a branch the service may not have.
                if (!pushed)
                    return;
            }
            // The hosting call authenticates with the session's account only; no git credential is staged now.
            auto created = create_change_request_blocking(session, request);
            util::send_or_log(to, Msg(message::Internal { InternalMsg(internal::ChangeRequestCreated { repo_id, std::move(created) }) }));
        },
        {});
}

}
