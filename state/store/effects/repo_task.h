#pragma once

// The frame every repository job shares. On the worker thread a job finds
// the repository's shared object, or answers (or stays silent) when it is
// gone; on the pool thread it skips work its load no longer wants, runs, and
// answers through `send_or_log`. Local actions run as tracked git
// operations: started, live events, then finished with their own result.

#include "state/msg/message.h"
#include "state/store/effects/load_token.h"
#include "state/store/store_context.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace state::store::effects::util {

/// The error of a load whose repository has no open object in this store.
foundation::Error missing_handle_error(RepoId repo_id);

using RepoJobBody = std::function<void(StoreWorkerSender const&, GitRepository&)>;
/// Sends the answer of a job whose repository has no handle; empty for silent jobs.
using MissingHandleAnswer = std::function<void(StoreWorkerSender const&)>;

/// Queues a job that runs `body` with the repository's shared object on `pool`.
void spawn_repo_task(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, std::string_view task, RepoId repo_id,
    RepoJobBody body, MissingHandleAnswer on_missing);

/// Whether a load whose repository has no handle answers with the missing-handle error.
enum class MissingHandle : uint8_t { Answer, Silent };

/// A load: one repository call whose result `build` turns into the answer.
template<typename Call, typename Build>
void spawn_load(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, std::string_view task, RepoId repo_id,
    Call call, Build build, MissingHandle missing = MissingHandle::Answer)
{
    MissingHandleAnswer on_missing;
    if (missing == MissingHandle::Answer) {
        on_missing = [build, repo_id](StoreWorkerSender const& answer) {
            using ResultType = std::invoke_result_t<Call, GitRepository&>;
            send_or_log(answer, Msg(message::Internal { build(ResultType(std::unexpected(missing_handle_error(repo_id)))) }));
        };
    }
    spawn_repo_task(pool, handles, std::move(sender), task, repo_id,
        [call = std::move(call), build = std::move(build)](StoreWorkerSender const& answer, GitRepository& repo) mutable {
            send_or_log(answer, Msg(message::Internal { build(call(repo)) }));
        },
        std::move(on_missing));
}

/// How a tracked operation ended, from its result.
GitOperationOuterOutcome outer_outcome(foundation::Error const* error);

/// One tracked git operation of a job: started when made, finished with the job's result message.
class GitOperationTask {
public:
    static GitOperationTask start(RepoId repo_id, std::string_view label, std::optional<std::string> context, StoreWorkerSender const& sender);

    /// Makes the operation current on this thread, so the git commands run until the scope ends belong to it.
    foundation::git_operation::GitOperationScope attach() const;

    void finish(GitOperationOuterOutcome outcome, InternalMsg message) &&;

    GitOperationId id() const { return m_context.id(); }

private:
    GitOperationTask(StoreWorkerSender sender, foundation::git_operation::GitOperationContext context, RepoId repo_id)
        : m_sender(std::move(sender))
        , m_context(std::move(context))
        , m_repo_id(repo_id)
    {
    }

    StoreWorkerSender m_sender;
    foundation::git_operation::GitOperationContext m_context;
    RepoId m_repo_id;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
};

/// Runs `operation` as a tracked git operation and finishes it with the message `finish` makes of its result;
/// `before_finish` may send follow-up messages, which then reach the store ahead of the finish.
template<typename Operation, typename Finish>
void run_tracked(StoreWorkerSender const& sender, RepoId repo_id, std::string_view label, std::optional<std::string> context,
    Operation operation, Finish finish, std::function<void(StoreWorkerSender const&, bool succeeded)> const& before_finish = {})
{
    GitOperationTask task = GitOperationTask::start(repo_id, label, std::move(context), sender);
    auto result = [&] {
        auto scope = task.attach();
        return operation();
    }();
    if (before_finish)
        before_finish(sender, result.has_value());
    GitOperationOuterOutcome outcome = outer_outcome(result ? nullptr : &result.error());
    std::move(task).finish(outcome, finish(std::move(result)));
}

/// The label of a local action's tracked operation.
std::string_view action_label(RepoActionKind kind);

/// Hooks that make the reducer reload lists after a successful action.
void send_refresh_branches_on_success(StoreWorkerSender const& sender, RepoId repo_id, bool succeeded);
void send_load_worktrees_on_success(StoreWorkerSender const& sender, RepoId repo_id, bool succeeded);

/// The first non-blank line of a commit message on one line.
std::optional<std::string> message_subject(std::string_view message);
/// The first 8 characters of a commit id.
std::string short_commit_id(std::string_view id);
/// The text on one line: control characters become single spaces, the ends are trimmed; none when empty.
std::optional<std::string> single_line_context(std::string text);

}
