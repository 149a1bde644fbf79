// Tracked git operations as the reducer records them: the activity record
// opened at the start, filled by live output and hook runs, and closed by
// the operation's result, which is applied by a nested reduction.

#include "state/reducer/handler_calls.h"
#include "state/reducer/handlers.h"
#include "state/reducer/reduce_inner.h"
#include "state/tests/reducer_harness.h"

#include "foundation/util/text_utils.h"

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

namespace {

std::string kept_output(GitHookOperation const& record)
{
    std::string text;
    for (auto const& chunk : *record.output)
        text += chunk.text.view();
    return text;
}

}

TEST(ReducerHookActivity, OutputBeyondTheOperationsBudgetIsCutFromTheFront)
{
    Harness h;
    h.start();
    for (int i = 0; i < 30; ++i)
        h.send(event::Output { { { GitOutputStream::Stdout, std::string(10 * 1024, static_cast<char>('a' + i % 26)) } } });
    auto const& record = h.repo().git_hook_operations.at(0);
    EXPECT_EQ(record.output_bytes, 262144u);
    EXPECT_EQ(kept_output(record).size(), 262144u);
    EXPECT_TRUE(record.truncated);
    // 307,200 bytes came; the oldest 45,056 went: four whole chunks and 4,096 bytes of the fifth.
    EXPECT_EQ(record.output->front().text.view().size(), 10u * 1024 - 4096);
    EXPECT_EQ(record.output->front().text.view().front(), 'e');

    // A cut inside a character moves on to the next whole one.
    Harness wide;
    wide.start();
    std::string euros;
    for (int i = 0; i < 90000; ++i)
        euros += "\xe2\x82\xac"; // 270,000 bytes
    wide.send(event::Output { { { GitOutputStream::Stdout, euros } } });
    auto const& cut = wide.repo().git_hook_operations.at(0);
    EXPECT_EQ(cut.output_bytes, 262143u);
    EXPECT_TRUE(foundation::text_utils::is_utf8(kept_output(cut)));
}

TEST(ReducerHookActivity, OnlyPrintableUtf8OutputCountsAndTheLastLineIsTrimmed)
{
    Harness h;
    h.start();
    h.send(event::Output { { { GitOutputStream::Stderr, "  checking \x7f files  \n\n   \n" } } });
    auto const& record = h.repo().git_hook_operations.at(0);
    EXPECT_EQ(record.last_line, "checking \x7f files");
    uint64_t bytes = record.output_bytes;
    uint64_t rev = h.repo().hook_activity_rev;

    h.send(event::Output { { { GitOutputStream::Stderr, "\x1b[32m\x1b[0m" }, { GitOutputStream::Stderr, "bad \xff byte\n" } } });
    EXPECT_EQ(record.output_bytes, bytes);
    EXPECT_EQ(record.last_line, "checking \x7f files");
    EXPECT_EQ(h.repo().hook_activity_rev, rev + 1);

    h.send(event::Output { { { GitOutputStream::Stdout, std::string(5000, 'x') + "\xc3\xa9" + "\n" } } });
    EXPECT_EQ(record.last_line.size(), 4096u);
    EXPECT_TRUE(record.last_line.ends_with("\xc3\xa9"));
}

TEST(ReducerHookActivity, HookRunsAreKnownByTheirIdAlone)
{
    Harness h;
    h.start();
    h.send(event::HookStarted { HookExecutionId { "sid", 1 }, "pre-push" });
    uint64_t rev = h.repo().hook_activity_rev;
    h.send(event::HookStarted { HookExecutionId { "sid", 1 }, "renamed" });
    EXPECT_EQ(h.repo().hook_activity_rev, rev);

    h.send(event::HookStarted { HookExecutionId { "sid", 2 }, "post-push" });
    h.send(event::HookFinished { HookExecutionId { "sid", 1 }, "pre-push-final", 1, std::chrono::milliseconds(1) });
    h.send(event::HookFinished { HookExecutionId { "sid", 2 }, "post-push", std::nullopt, std::chrono::milliseconds(1) });
    rev = h.repo().hook_activity_rev;
    h.send(event::HookFinished { HookExecutionId { "other", 1 }, "pre-push", 0, std::chrono::milliseconds(1) });
    EXPECT_EQ(h.repo().hook_activity_rev, rev);

    auto const& runs = h.repo().git_hook_operations.at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].name, "pre-push-final");
    EXPECT_EQ(runs[0].status, 2);
    EXPECT_EQ(runs[1].status, 2);
}

TEST(ReducerHookActivity, AtMost200OperationsWithHooksAreKeptAndRunningOnesStay)
{
    for (bool finished : { true, false }) {
        SCOPED_TRACE(finished ? "oldest finished" : "all running");
        RepoState repo = RepoState::new_opening(repo_a, "/nonexistent/r");
        for (uint64_t i = 1; i <= 201; ++i) {
            reducer::hooks::started(repo, GitOperationId { i }, "Commit", std::nullopt, WallTime {});
            if (finished && i <= 200)
                repo.git_hook_operations.back().status = 2;
            if (i == 1)
                reducer::hooks::started(repo, GitOperationId { 1000 }, "Fetch", std::nullopt, WallTime {}); // no hooks: never counted
            reducer::hooks::apply_event(repo, 0, GitOperationId { i }, event::HookStarted { HookExecutionId { "sid", i }, "pre-commit" });
        }
        size_t expected = finished ? 201 : 202;
        ASSERT_EQ(repo.git_hook_operations.size(), expected);
        EXPECT_EQ(repo.git_hook_operations.front().id, GitOperationId { finished ? 1000u : 1u });
    }
}

TEST(ReducerHookActivity, TheRepositoryBudgetTakesTheOutputOfFinishedOperationsFirst)
{
    RepoState repo = RepoState::new_opening(repo_a, "/nonexistent/r");
    std::string quarter_mib(256 * 1024, 'o');
    auto add = [&](uint64_t id, bool with_hook, uint8_t status) {
        reducer::hooks::started(repo, GitOperationId { id }, "Commit", std::nullopt, WallTime {});
        if (with_hook)
            reducer::hooks::apply_event(repo, 0, GitOperationId { id }, event::HookStarted { HookExecutionId { "sid", id }, "pre-commit" });
        reducer::hooks::apply_event(repo, 0, GitOperationId { id }, event::Output { { { GitOutputStream::Stdout, quarter_mib } } });
        repo.git_hook_operations.back().status = status;
    };
    add(1, false, 2);  // no hooks: neither counts nor loses output
    add(2, true, 0);   // running
    add(3, true, 2);   // finished: emptied first
    // 17 operations with hooks would hold 4.25 MiB.
    for (uint64_t id = 4; id <= 18; ++id)
        add(id, true, 2);

    auto const& operations = repo.git_hook_operations;
    EXPECT_EQ(operations[0].output_bytes, 256u * 1024);
    EXPECT_FALSE(operations[0].truncated);
    EXPECT_EQ(operations[1].output_bytes, 256u * 1024);
    EXPECT_EQ(operations[2].output_bytes, 0u);
    EXPECT_TRUE(operations[2].truncated);
    EXPECT_EQ(operations[3].output_bytes, 256u * 1024);

    // With nothing finished left to empty, the oldest output of running operations goes.
    RepoState running = RepoState::new_opening(repo_a, "/nonexistent/r");
    for (uint64_t id = 1; id <= 17; ++id) {
        reducer::hooks::started(running, GitOperationId { id }, "Commit", std::nullopt, WallTime {});
        reducer::hooks::apply_event(running, 0, GitOperationId { id }, event::HookStarted { HookExecutionId { "sid", id }, "pre-commit" });
        reducer::hooks::apply_event(running, 0, GitOperationId { id }, event::Output { { { GitOutputStream::Stdout, quarter_mib } } });
    }
    uint64_t total = 0;
    for (auto const& operation : running.git_hook_operations)
        total += operation.output_bytes;
    EXPECT_EQ(total, 4u * 1024 * 1024);
    EXPECT_EQ(running.git_hook_operations[0].output_bytes, 0u);
    EXPECT_EQ(running.git_hook_operations[1].output_bytes, 256u * 1024);
}
