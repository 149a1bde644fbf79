#pragma once

// Running tracked git commands through the scheduler in tests: the started
// message, the live events and the finished message with the command's
// result, and checks that history rewriting lost nothing.

#include "state/tests/scheduler_harness.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace state::store::test_harness {

inline GitRuntimeState available_git()
{
    return GitRuntimeState { {}, foundation::process::git_executable_availability::Available { "git version 2" } };
}

/// What the store heard from one tracked command.
struct FinishedCommand {
    internal::GitOperationStarted started;
    std::vector<GitOperationEvent> events;
    GitOperationOuterOutcome outcome = GitOperationOuterOutcome::Failed;
    RepoCommandKind command = repo_command::FetchAll {};
    foundation::Result<CommandOutput> result = CommandOutput {};

    /// The error's text, or a note that the command succeeded.
    std::string error_text() const { return result ? "<succeeded: " + result->command + ">" : result.error().display_text(); }
};

/// The next message, which must start a tracked operation.
inline internal::GitOperationStarted expect_started(Scheduler& scheduler)
{
    Msg message = scheduler.next();
    auto* wrapped = message.get_if<message::Internal>();
    auto* started = wrapped ? wrapped->value.get_if<internal::GitOperationStarted>() : nullptr;
    EXPECT_NE(started, nullptr) << message.debug_text();
    if (!started)
        return {};
    return std::move(*started);
}

/// The events up to the finish of the operation `started` began, and its command result.
inline FinishedCommand expect_finished(Scheduler& scheduler, internal::GitOperationStarted started)
{
    FinishedCommand run;
    run.started = std::move(started);
    for (;;) {
        Msg message = scheduler.next();
        auto* wrapped = message.get_if<message::Internal>();
        InternalMsg* internal = wrapped ? &wrapped->value : nullptr;
        if (!internal) {
            ADD_FAILURE() << "not a job result: " << message.debug_text();
            return run;
        }
        if (auto* event = internal->get_if<internal::GitOperationEvent>()) {
            EXPECT_EQ(event->operation_id, run.started.operation_id);
            run.events.push_back(std::move(event->event));
            continue;
        }
        auto* finished = internal->get_if<internal::GitOperationFinished>();
        if (!finished) {
            ADD_FAILURE() << "expected the operation's finish: " << message.debug_text();
            return run;
        }
        EXPECT_EQ(finished->operation_id, run.started.operation_id);
        EXPECT_EQ(finished->repo_id, run.started.repo_id);
        run.outcome = finished->outer_outcome;
        auto* command = finished->message->get_if<internal::RepoCommandFinished>();
        if (!command) {
            ADD_FAILURE() << "expected a command result: " << finished->message->debug_text();
            return run;
        }
        EXPECT_EQ(command->repo_id, run.started.repo_id);
        run.command = std::move(command->command);
        run.result = std::move(command->result);
        return run;
    }
}

/// Schedules one command and waits for its finish.
inline FinishedCommand run_command(Scheduler& scheduler, Effect effect)
{
    scheduler.schedule(std::move(effect));
    return expect_finished(scheduler, expect_started(scheduler));
}

/// After rewriting: the object store is sound and every commit the branch had is still reachable from a reflog.
inline void expect_history_kept(test_support::TestRepo& repo, std::vector<std::string> const& originals)
{
    auto fsck = repo.try_git({ "fsck", "--no-progress", "--no-dangling" });
    EXPECT_TRUE(fsck.ok()) << fsck.out << fsck.err;
    EXPECT_EQ(fsck.out + fsck.err, "");
    std::string reachable = repo.git({ "rev-list", "--reflog" });
    for (auto const& id : originals)
        EXPECT_NE(reachable.find(id), std::string::npos) << "not reachable from a reflog: " << id;
}

/// Writes an executable hook into the repository.
inline void write_hook(test_support::TestRepo& repo, std::string const& name, std::string const& body)
{
    auto path = repo.path() / ".git" / "hooks" / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

/// Waits (up to a minute, for a loaded machine) until a hook or tool has written the file.
inline bool wait_for_file(std::filesystem::path const& path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        auto size = std::filesystem::file_size(path, error);
        if (!error && size > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}
