// Tracked git operations as the reducer records them: the activity record
// opened at the start, filled by live output and hook runs, and closed by
// the operation's result, which is applied by a nested reduction.

#include "state/reducer/handler_calls.h"
#include "state/reducer/reduce_inner.h"
#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
namespace event = foundation::git_operation::git_operation_event;

namespace {

using reducer_testing::repo_a;
constexpr GitOperationId operation { 7 };

struct Harness : reducer_testing::ReducerHarness {
    void start(std::string label = "Fetch")
    {
        reduce(InternalMsg(internal::GitOperationStarted { repo_a, operation, std::move(label), std::string("origin"), WallTime { 5, 0 } }));
    }

    void send(GitOperationEvent value) { reduce(InternalMsg(internal::GitOperationEvent { repo_a, operation, std::move(value) })); }

    void hook(char const* name, uint64_t id, std::optional<int32_t> exit_code)
    {
        send(event::HookStarted { HookExecutionId { "sid", id }, name });
        if (exit_code)
            send(event::HookFinished { HookExecutionId { "sid", id }, name, exit_code, std::chrono::milliseconds(3) });
    }

    EffectList finish(GitOperationOuterOutcome outcome, InternalMsg carried)
    {
        return reduce(InternalMsg(internal::GitOperationFinished { repo_a, operation, outcome, std::chrono::seconds(2), Box(std::move(carried)) }));
    }
};

InternalMsg session_write_failed()
{
    return InternalMsg(internal::SessionPersistFailed { std::nullopt, "opening a repository", "read-only file system" });
}

}

TEST(ReducerHookActivity, AnOperationIsRecordedOnceAndEventsNeedItsRecord)
{
    Harness h;
    h.send(event::HookStarted { HookExecutionId { "sid", 1 }, "pre-push" });
    EXPECT_TRUE(h.repo().git_hook_operations.empty());
    EXPECT_EQ(h.repo().hook_activity_rev, 0u);

    h.start("Fetch");
    h.start("Push");
    ASSERT_EQ(h.repo().git_hook_operations.size(), 1u);
    EXPECT_EQ(h.repo().git_hook_operations[0].label, "Fetch");
    EXPECT_EQ(h.repo().git_hook_operations[0].detail, std::optional<std::string>("origin"));
    EXPECT_EQ(h.repo().hook_activity_rev, 1u);
}

TEST(ReducerHookActivity, OutputIsKeptWithoutTerminalControlsAndItsLastLineIsShown)
{
    Harness h;
    h.start();
    h.send(event::Output { { { GitOutputStream::Stderr, "\x1b[31mred\x1b[0m\n\x1b]0;title\x07" "do\x01ne\r\n  \n" } } });
    auto const& record = h.repo().git_hook_operations.at(0);
    EXPECT_EQ(record.combined_output(), "red\ndone\r\n  \n");
    EXPECT_EQ(record.last_line, "done");

    // At most 256 KiB of output is kept for an operation, the newest.
    for (int i = 0; i < 3; ++i)
        h.send(event::Output { { { GitOutputStream::Stdout, std::string(100 * 1024, 'a' + i) + "\n" } } });
    EXPECT_LE(record.output_bytes, 256u * 1024);
    EXPECT_TRUE(record.truncated);
    EXPECT_TRUE(record.combined_output().ends_with("ccc\n"));
}

TEST(ReducerHookActivity, TheResultIsAppliedAndARecordWithoutHooksIsDropped)
{
    Harness h;
    h.start();
    EXPECT_TRUE(h.finish(GitOperationOuterOutcome::Succeeded, session_write_failed()).empty());
    EXPECT_TRUE(h.repo().git_hook_operations.empty());
    ASSERT_EQ(h.state.notifications.size(), 1u);
    EXPECT_EQ(h.state.notifications[0].message, "Failed to persist session state while opening a repository: read-only file system");
    EXPECT_FALSE(h.repo().finishing_operation.has_value());

    // Without a record, or without the repository, the carried result still applies.
    Harness closed;
    closed.state.repos.clear();
    closed.finish(GitOperationOuterOutcome::Failed, session_write_failed());
    EXPECT_EQ(closed.state.notifications.size(), 1u);
}

TEST(ReducerHookActivity, TheRecordsStatusFollowsTheOutcomeAndItsHooks)
{
    struct Case {
        char const* name;
        GitOperationOuterOutcome outcome;
        std::vector<std::pair<char const*, std::optional<int32_t>>> hooks; // no exit code: still running
        uint8_t status;
        std::vector<uint8_t> run_statuses;
    };
    using enum GitOperationOuterOutcome;
    Case cases[] = {
        { "succeeded", Succeeded, { { "pre-commit", 0 } }, 2, { 1 } },
        { "still running at success", Succeeded, { { "pre-commit", 0 }, { "post-commit", std::nullopt } }, 3, { 1, 2 } },
        { "failed hook", Failed, { { "pre-push", 1 } }, 4, { 2 } },
        { "only post-checkout failed", Failed, { { "post-checkout", 1 } }, 3, { 2 } },
        { "post-checkout and another failed", Failed, { { "post-checkout", 1 }, { "pre-push", 1 } }, 4, { 2, 2 } },
        { "cancelled", Cancelled, { { "pre-push", std::nullopt } }, 5, { 3 } },
        { "timed out", TimedOut, { { "pre-push", std::nullopt } }, 6, { 3 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.start();
        uint64_t id = 1;
        for (auto const& [name, exit_code] : c.hooks)
            h.hook(name, id++, exit_code);
        h.finish(c.outcome, session_write_failed());
        ASSERT_EQ(h.repo().git_hook_operations.size(), 1u);
        auto const& record = h.repo().git_hook_operations[0];
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.duration, std::chrono::nanoseconds(std::chrono::seconds(2)));
        std::vector<uint8_t> run_statuses;
        for (auto const& run : record.runs)
            run_statuses.push_back(run.status);
        EXPECT_EQ(run_statuses, c.run_statuses);
    }
}

TEST(ReducerHookActivity, ACancelledOperationAsksForAReloadAfterItsResult)
{
    Harness h;
    h.start();
    reducer::HandlerCallRecorder recorder;
    h.finish(GitOperationOuterOutcome::Cancelled, session_write_failed());
    std::vector<std::string_view> expected { "reducer::git_operation_finished", "util::handle_session_persist_result", "watcher::reload_repo" };
    EXPECT_EQ(recorder.calls(), expected);
}
